import { X, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import styles from './Badge.module.css';
import { IconButton } from './Button';

type Tone = 'neutral' | 'accent' | 'good' | 'attention' | 'danger';

/** A small tinted word; `solid` is for a count that wants the user. */
export function Badge({
  tone = 'neutral',
  solid,
  title,
  children,
}: {
  tone?: Tone;
  solid?: boolean;
  title?: string;
  children: ReactNode;
}) {
  return (
    <span className={solid ? styles.solid : styles.badge} data-tone={tone} title={title}>
      {children}
    </span>
  );
}

/** Without a `label` it is decoration. */
export function Dot({ tone = 'accent', label }: { tone?: Tone; label?: string }) {
  return (
    <span role={label && 'img'} aria-label={label} title={label} className={styles.dot} data-tone={tone} />
  );
}

interface ChipProps {
  icon?: LucideIcon;
  title?: string;
  onClick?: () => void;
  onRemove?: () => void;
  removeLabel?: string;
  /** Takes the room there is, where a file's chip keeps to a short width. */
  wide?: boolean;
  children: ReactNode;
}

/** A named thing, such as an attached file, that may be opened or removed. */
export function Chip({
  icon: Icon,
  title,
  onClick,
  onRemove,
  removeLabel = '移除',
  wide,
  children,
}: ChipProps) {
  const Body = onClick ? 'button' : 'span';
  return (
    <span className={styles.chip} title={title} data-wide={wide || undefined}>
      <Body type={onClick && 'button'} className={styles.chipBody} onClick={onClick}>
        {Icon && <Icon />}
        <span>{children}</span>
      </Body>
      {onRemove && <IconButton icon={X} size="small" label={removeLabel} onClick={onRemove} />}
    </span>
  );
}
