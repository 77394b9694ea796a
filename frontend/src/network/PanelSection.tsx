import type { ReactNode } from 'react';
import styles from './NetworkPanel.module.css';

/** A part of the network panel under a small heading, with an optional link beside that. */
export function PanelSection({
  title,
  link,
  children,
}: {
  title: string;
  link?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className={styles.section}>
      <header>
        <h3>{title}</h3>
        {link}
      </header>
      {children}
    </section>
  );
}
