import type { LucideIcon } from 'lucide-react';
import type { HTMLAttributes, ReactNode } from 'react';
import { classes } from './classes';
import styles from './Sidebar.module.css';

/** `actions` are small icon buttons beside the title. */
export function SidebarSection({
  title,
  actions,
  children,
}: {
  title: string;
  actions?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section aria-label={title} className={styles.section}>
      <header>
        <h2>{title}</h2>
        {actions}
      </header>
      {children}
    </section>
  );
}

interface SidebarRowProps extends HTMLAttributes<HTMLButtonElement> {
  icon?: LucideIcon;
  /** In place of an icon: an avatar, say. */
  leading?: ReactNode;
  /** Side text right after the name. */
  detail?: ReactNode;
  /** At the right edge: a time, a badge or a dot. It gives way to the actions. */
  trailing?: ReactNode;
  /** Small icon buttons, shown on hover and on keyboard focus. */
  actions?: ReactNode;
  active?: boolean;
  /** Lines the name up with the names of rows that have an icon. */
  indented?: boolean;
}

export function SidebarRow(props: SidebarRowProps) {
  const {
    icon: Icon,
    leading,
    detail,
    trailing,
    actions,
    active,
    indented,
    className,
    children,
    ...rest
  } = props;
  return (
    <div className={classes(styles.row, active && styles.active, className)}>
      <button
        type="button"
        aria-current={active || undefined}
        className={classes(styles.main, indented && styles.indented)}
        {...rest}
      >
        {Icon ? <Icon /> : leading}
        <span className={styles.name}>{children}</span>
        {detail && <span className={styles.detail}>{detail}</span>}
        {trailing && <span className={styles.trailing}>{trailing}</span>}
      </button>
      {actions && <div className={styles.actions}>{actions}</div>}
    </div>
  );
}

/** A line of side text in place of rows. */
export function SidebarNote({ indented, children }: { indented?: boolean; children: ReactNode }) {
  return <div className={classes(styles.note, indented && styles.indented)}>{children}</div>;
}
