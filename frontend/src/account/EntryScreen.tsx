import type { ReactNode } from 'react';
import { AppIcon } from '../ui/AppIcon';
import styles from './EntryScreen.module.css';

/** The frame of the screens that come before the workspace. */
export function EntryScreen(props: { title: string; subtitle?: string; children: ReactNode }) {
  return (
    <main className={styles.screen} data-entry>
      <div className={styles.column}>
        <header>
          <AppIcon size={64} />
          <h1>{props.title}</h1>
          {props.subtitle && <p>{props.subtitle}</p>}
        </header>
        {props.children}
      </div>
    </main>
  );
}
