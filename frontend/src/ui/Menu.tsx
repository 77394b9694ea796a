import { Check, type LucideIcon } from 'lucide-react';
import { createContext, useContext, useState, type KeyboardEvent, type ReactNode } from 'react';
import { focusableIn } from './layers';
import styles from './Menu.module.css';
import { Popover, type PopoverProps } from './Popover';

const CloseMenu = createContext(() => {});

/** Arrow keys, Home and End for a list of `MenuItem`s. */
export function moveMenuFocus(event: KeyboardEvent<HTMLElement>) {
  const items = focusableIn(event.currentTarget);
  const at = items.indexOf(document.activeElement as HTMLElement);
  const targets: Record<string, number> = {
    ArrowDown: (at + 1) % items.length,
    ArrowUp: Math.max(at, 0) - 1,
    Home: 0,
    End: -1,
  };
  const target = targets[event.key];
  if (target === undefined) return;
  event.preventDefault();
  items.at(target)?.focus();
}

/** A popover of `MenuItem`s; open it with `usePopover`. */
export function Menu({ children, ...popover }: PopoverProps) {
  return (
    <Popover role="menu" onKeyDown={moveMenuFocus} {...popover}>
      <CloseMenu.Provider value={popover.onClose}>
        <div className={styles.items}>{children}</div>
      </CloseMenu.Provider>
    </Popover>
  );
}

interface MenuItemProps {
  onSelect: () => void;
  icon?: LucideIcon;
  /** In place of an icon. */
  leading?: ReactNode;
  /** A second line. */
  hint?: ReactNode;
  /** Side text on the right, such as a shortcut. */
  trailing?: ReactNode;
  /** Given, true or false, for one of several choices. */
  checked?: boolean;
  disabled?: boolean;
  danger?: boolean;
  /** The menu stays open after the choice. */
  keepOpen?: boolean;
  title?: string;
  children: ReactNode;
}

export function MenuItem(props: MenuItemProps) {
  const {
    onSelect,
    icon: Icon,
    leading,
    hint,
    trailing,
    checked,
    danger,
    keepOpen,
    children,
    ...rest
  } = props;
  const close = useContext(CloseMenu);
  return (
    <button
      type="button"
      role={checked === undefined ? 'menuitem' : 'menuitemradio'}
      aria-checked={checked}
      className={styles.item}
      data-danger={danger || undefined}
      onClick={() => {
        if (!keepOpen) close();
        onSelect();
      }}
      {...rest}
    >
      {Icon ? <Icon /> : leading}
      <span className={styles.text}>
        <span className={styles.label}>{children}</span>
        {hint && <span className={styles.side}>{hint}</span>}
      </span>
      {trailing && <span className={styles.side}>{trailing}</span>}
      {checked !== undefined && <Check className={styles.check} />}
    </button>
  );
}

/** The first choice turns the text into `confirmation`, with `warning` under it; the second one counts. */
export function ConfirmingMenuItem(props: MenuItemProps & { confirmation: string; warning?: string }) {
  const { confirmation, warning, onSelect, children, ...rest } = props;
  const [asked, setAsked] = useState(false);
  return (
    <MenuItem
      {...rest}
      keepOpen={!asked}
      hint={asked && warning}
      onSelect={asked ? onSelect : () => setAsked(true)}
    >
      {asked ? confirmation : children}
    </MenuItem>
  );
}

export function MenuHeading({ children }: { children: ReactNode }) {
  return <div className={styles.heading}>{children}</div>;
}

export function MenuSeparator() {
  return <hr className={styles.separator} />;
}
