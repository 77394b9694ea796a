import styles from './RawText.module.css';

/** A command, its output or JSON, exactly as it is. */
export function RawText({ children }: { children: string }) {
  return (
    <pre tabIndex={0} className={styles.raw}>
      {children}
    </pre>
  );
}
