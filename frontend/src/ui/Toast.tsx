import { useStore } from '../lib/store';
import { toastStore } from '../lib/toast';
import styles from './Toast.module.css';

export function Toast() {
  const text = useStore(toastStore);
  return <div role="status">{text !== null && <div className={styles.toast}>{text}</div>}</div>;
}
