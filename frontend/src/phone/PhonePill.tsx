import { Smartphone } from 'lucide-react';
import { openSettings } from '../lib/navigation';
import { Button } from '../ui/Button';
import styles from './phone.module.css';
import { connectedPhones, useRemoteStatus } from './status';
import { connectedTip } from './texts';

/** Tells the user that a phone is in control while the sidebar's button is out of sight. */
export function PhonePill() {
  const phones = connectedPhones(useRemoteStatus());
  if (!phones[0]) return null;
  return (
    <Button
      size="small"
      icon={Smartphone}
      className={styles.pill}
      title={connectedTip(phones)}
      onClick={() => openSettings('remote')}
    >
      <span>{phones.length === 1 ? `${phones[0].name} 已连接` : `${phones.length} 台手机已连接`}</span>
    </Button>
  );
}
