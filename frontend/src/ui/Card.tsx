import type { LucideIcon } from 'lucide-react';
import type { HTMLAttributes, ReactNode } from 'react';
import styles from './Card.module.css';
import { classes } from './classes';

interface CardProps extends Omit<HTMLAttributes<HTMLElement>, 'title'> {
  /** `attention` is for a card that waits for the user. */
  tone?: 'normal' | 'attention';
  icon?: LucideIcon;
  title?: ReactNode;
  /** The buttons, the primary one last. */
  actions?: ReactNode;
  /** Side text or a link, to the left of the buttons. */
  aside?: ReactNode;
}

/** A bordered box whose children are stacked. */
export function Card({
  tone = 'normal',
  icon: Icon,
  title,
  actions,
  aside,
  className,
  children,
  ...rest
}: CardProps) {
  return (
    <section className={classes(styles.card, className)} data-tone={tone} {...rest}>
      {title && (
        <h3 className={styles.title}>
          {Icon && <Icon />}
          <span>{title}</span>
        </h3>
      )}
      {children}
      {(actions || aside) && (
        <footer className={styles.footer}>
          {aside && <div className={styles.aside}>{aside}</div>}
          <div className={styles.actions}>{actions}</div>
        </footer>
      )}
    </section>
  );
}

/** A paragraph of explanation in a card or a dialog; `danger` is for what went wrong. */
export function CardText({
  danger,
  title,
  children,
}: {
  danger?: boolean;
  title?: string;
  children: ReactNode;
}) {
  return (
    <p role={danger ? 'alert' : undefined} className={styles.text} title={title}>
      {children}
    </p>
  );
}
