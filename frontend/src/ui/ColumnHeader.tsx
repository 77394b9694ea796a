import type { ReactNode } from 'react';
import styles from './ColumnHeader.module.css';

interface ColumnHeaderProps {
  leading?: ReactNode;
  title: string;
  /** Chips and side text right after the title. */
  details?: ReactNode;
  /** The buttons on the right. */
  children?: ReactNode;
}

/** The bar at the top of a column or of a session window. */
export function ColumnHeader({ leading, title, details, children }: ColumnHeaderProps) {
  return (
    <header className={styles.header}>
      {leading}
      <h1 title={title}>{title}</h1>
      <div className={styles.details}>{details}</div>
      {children}
    </header>
  );
}
