import type { LucideIcon } from 'lucide-react';
import { forwardRef, type ButtonHTMLAttributes } from 'react';
import styles from './Button.module.css';
import { classes } from './classes';

interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** At most one `primary` button stands in a card or a dialog. */
  variant?: 'normal' | 'primary' | 'danger' | 'quiet' | 'link';
  size?: 'small' | 'normal' | 'large';
  icon?: LucideIcon;
}

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { variant = 'normal', size = 'normal', icon: Icon, className, children, ...rest },
  ref,
) {
  return (
    <button
      ref={ref}
      type="button"
      className={classes(styles.button, className)}
      data-variant={variant}
      data-size={size}
      {...rest}
    >
      {Icon && <Icon />}
      {children}
    </button>
  );
});

interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  icon: LucideIcon;
  /** The tooltip and the accessible name. */
  label: string;
  size?: 'small' | 'normal';
}

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { label, className, ...rest },
  ref,
) {
  return (
    <Button
      ref={ref}
      variant="quiet"
      title={label}
      aria-label={label}
      className={classes(styles.iconOnly, className)}
      {...rest}
    />
  );
});
