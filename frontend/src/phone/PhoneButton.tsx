import { Power, QrCode, Settings, Smartphone } from 'lucide-react';
import type { RemoteStatus } from '../bridge';
import { openSettings } from '../lib/navigation';
import { toastError } from '../lib/toast';
import { Dot } from '../ui/Badge';
import { IconButton } from '../ui/Button';
import { Menu, MenuHeading, MenuItem, MenuSeparator } from '../ui/Menu';
import { usePopover } from '../ui/Popover';
import { openPairing } from './pairing';
import styles from './phone.module.css';
import { PhoneDot } from './PhoneDot';
import { connectedPhones, setRemoteEnabled, useRemoteStatus } from './status';
import { connectedTip, lastSeen, menuHeading, namesOf, phoneLine } from './texts';

const FIRST_TIP = '连接手机：显示二维码，用 iPhone 上的 Zelvik 扫一下，就能在手机上用这台电脑的助手';

function lookOf(status: RemoteStatus | null): { tip: string; dot?: 'good' | 'attention' | 'danger' } {
  if (!status?.enabled) return { tip: status?.phones.length ? '手机远程关着（点开看看）' : FIRST_TIP };
  const connected = connectedPhones(status);
  if (connected.length > 0) return { dot: 'good', tip: connectedTip(connected) };
  if (status.asking.length > 0) return { dot: 'attention', tip: '有手机扫了码，在等你同意配对' };
  if (status.state === 'error')
    return { dot: 'danger', tip: `手机远程连不上：${status.error || '中继连不上'}` };
  return { tip: status.phones.length ? `手机远程已打开，${namesOf(status.phones)} 现在没连着` : FIRST_TIP };
}

function PhoneMenuItems({ status }: { status: RemoteStatus }) {
  const openPage = () => openSettings('remote');
  return (
    <>
      <MenuHeading>{menuHeading(status)}</MenuHeading>
      {status.phones.map((phone) => (
        <MenuItem
          key={phone.id}
          leading={<PhoneDot phone={phone} />}
          hint={status.enabled ? phoneLine(phone) : lastSeen(phone)}
          onSelect={openPage}
        >
          {phone.name}
        </MenuItem>
      ))}
      <MenuSeparator />
      {!status.enabled && (
        <MenuItem
          icon={Power}
          hint="配过的手机打开 Zelvik 就能连上"
          onSelect={() => setRemoteEnabled(true).catch(toastError)}
        >
          打开手机远程
        </MenuItem>
      )}
      <MenuItem icon={QrCode} hint="显示二维码，用手机上的 Zelvik 扫一下" onSelect={openPairing}>
        配对新手机
      </MenuItem>
      <MenuItem icon={Settings} onSelect={openPage}>
        手机远程设置…
      </MenuItem>
    </>
  );
}

/** The sidebar's button: it starts the first pairing, and after that opens the menu of phones. */
export function PhoneButton() {
  const status = useRemoteStatus();
  const menu = usePopover();
  const { tip, dot } = lookOf(status);
  const press = status?.phones.length ? menu.trigger : { onClick: openPairing };
  return (
    <span className={styles.marked}>
      <IconButton icon={Smartphone} label={tip} {...press} />
      {dot && <Dot tone={dot} />}
      <Menu label="手机远程" className={styles.menu} {...menu.popover}>
        {status && <PhoneMenuItems status={status} />}
      </Menu>
    </span>
  );
}
