import type { PairedPhone } from '../bridge';
import styles from './phone.module.css';

/** Full while the phone has a session, half while it has only reached the relay. */
export function PhoneDot({ phone }: { phone: PairedPhone }) {
  return <span className={styles.dot} data-fill={phone.connected ? 'full' : phone.online && 'half'} />;
}
