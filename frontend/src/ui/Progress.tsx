import styles from './Progress.module.css';

/** Takes the colour of the text around it. Without a `label` it is decoration. */
export function Spinner({ label }: { label?: string }) {
  return <span role={label && 'img'} aria-label={label} title={label} className={styles.spinner} />;
}

/** `value` runs from 0 to 1; null when the total is unknown. */
export function ProgressBar({ label, value }: { label: string; value: number | null }) {
  const percent = value === null ? undefined : Math.round(Math.min(1, Math.max(0, value)) * 100);
  return (
    <div role="progressbar" aria-label={label} aria-valuenow={percent} className={styles.track}>
      <div style={{ width: `${percent ?? 30}%` }} />
    </div>
  );
}
