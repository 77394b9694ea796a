import { CircleAlert, CircleCheck, Info, TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import { classes } from './classes';
import styles from './Notice.module.css';

const ICONS = { info: Info, good: CircleCheck, attention: TriangleAlert, danger: CircleAlert };

interface NoticeProps {
  tone?: keyof typeof ICONS;
  /** Small buttons on the right. */
  actions?: ReactNode;
  /** A strip from edge to edge, for the top of a window or a column. */
  banner?: boolean;
  className?: string;
  children: ReactNode;
}

export function Notice({ tone = 'info', actions, banner, className, children }: NoticeProps) {
  const Icon = ICONS[tone];
  return (
    <div
      role={tone === 'danger' ? 'alert' : 'status'}
      className={classes(styles.notice, banner && styles.banner, className)}
      data-tone={tone}
    >
      <Icon />
      <div className={styles.text}>{children}</div>
      {actions}
    </div>
  );
}
