import type { ReactNode } from 'react';
import styles from './SettingsRows.module.css';

/** An optional title, then a card of rows, then an optional note. */
export function SettingsGroup({
  title,
  note,
  children,
}: {
  title?: ReactNode;
  note?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className={styles.group}>
      {title && <h3>{title}</h3>}
      <div className={styles.card}>{children}</div>
      {note && <p className={styles.note}>{note}</p>}
    </section>
  );
}

interface RowProps {
  title: ReactNode;
  description?: ReactNode;
  /** Before the title: a status mark, an icon or an avatar. */
  leading?: ReactNode;
  danger?: boolean;
  /** The control on the right. */
  children?: ReactNode;
}

function RowContent({ title, description, leading, danger, children }: RowProps) {
  return (
    <>
      {leading}
      <span className={styles.text}>
        <span className={danger ? styles.danger : undefined}>{title}</span>
        {description && <span className={styles.description}>{description}</span>}
      </span>
      {children && <span className={styles.control}>{children}</span>}
    </>
  );
}

export function SettingsRow(props: RowProps) {
  return (
    <div className={styles.row}>
      <RowContent {...props} />
    </div>
  );
}

/** A row that is one button. */
export function SettingsActionRow({
  onClick,
  disabled,
  ...content
}: RowProps & { onClick: () => void; disabled?: boolean }) {
  return (
    <button type="button" className={styles.row} onClick={onClick} disabled={disabled}>
      <RowContent {...content} />
      <span aria-hidden className={styles.arrow}>
        ›
      </span>
    </button>
  );
}

/** A row of free content, such as a form, whose children are stacked. */
export function SettingsBlock({ children }: { children: ReactNode }) {
  return <div className={styles.block}>{children}</div>;
}

const MARKS = { ok: '✓', warning: '!', failure: '✕', absent: '–' };
const MARK_NAMES = { ok: '正常', warning: '要留意', failure: '有问题', absent: '还没有' };

/** `absent` is for what is simply not there yet, such as a component not downloaded. */
export function StatusMark({ status }: { status: keyof typeof MARKS }) {
  return (
    <span className={styles.mark} data-status={status} role="img" aria-label={MARK_NAMES[status]}>
      {MARKS[status]}
    </span>
  );
}

/** Text in a row's place for a control. */
export function SettingsValue({ children }: { children: ReactNode }) {
  return <span className={styles.value}>{children}</span>;
}
