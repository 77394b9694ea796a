import { forwardRef, type ComponentPropsWithoutRef as Props, type ReactNode } from 'react';
import { classes } from './classes';
import styles from './Input.module.css';

export const TextInput = forwardRef<HTMLInputElement, Props<'input'>>(function TextInput(
  { className, ...rest },
  ref,
) {
  return (
    <input
      ref={ref}
      spellCheck={false}
      autoComplete="off"
      className={classes(styles.control, className)}
      {...rest}
    />
  );
});

export const TextArea = forwardRef<HTMLTextAreaElement, Props<'textarea'>>(function TextArea(
  { className, ...rest },
  ref,
) {
  return (
    <textarea
      ref={ref}
      rows={3}
      spellCheck={false}
      className={classes(styles.control, styles.area, className)}
      {...rest}
    />
  );
});

export function Select({ className, ...rest }: Props<'select'>) {
  return <select className={classes(styles.control, styles.select, className)} {...rest} />;
}

/** A check box, or a radio button with `type="radio"`, and its text. */
export function Checkbox({ children, className, ...rest }: Props<'input'>) {
  return (
    <label className={classes(styles.choice, className)}>
      <input type="checkbox" {...rest} />
      <span>{children}</span>
    </label>
  );
}

interface FieldProps {
  label: ReactNode;
  hint?: ReactNode;
  /** Shown in place of the hint. */
  error?: string | null;
  /** One control. */
  children: ReactNode;
}

export function Field({ label, hint, error, children }: FieldProps) {
  return (
    <div className={styles.field}>
      <label className={styles.field}>
        <span className={styles.label}>{label}</span>
        {children}
      </label>
      {error ? (
        <p role="alert" className={styles.error}>
          {error}
        </p>
      ) : (
        hint && <p className={styles.hint}>{hint}</p>
      )}
    </div>
  );
}
