import { X } from 'lucide-react';
import { useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { IconButton } from './Button';
import { classes } from './classes';
import styles from './Dialog.module.css';
import { useEscapeLayer, useFocusTrap } from './layers';

interface ModalProps {
  /** The accessible name. */
  label: string;
  onClose: () => void;
  /** `top` suits a panel whose height changes as the user types. */
  align?: 'center' | 'top';
  className?: string;
  children: ReactNode;
}

/** A bare panel over a backdrop, open while it is mounted. Escape and a press on the backdrop close it. */
export function Modal({ label, onClose, align = 'center', className, children }: ModalProps) {
  const panel = useRef<HTMLDivElement>(null);
  useEscapeLayer(onClose);
  useFocusTrap(panel);
  return createPortal(
    <div
      className={styles.backdrop}
      data-align={align}
      onMouseDown={(event) => {
        if (event.target !== event.currentTarget) return;
        event.preventDefault(); // The focus goes back to the opener, not to the page.
        onClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal
        aria-label={label}
        tabIndex={-1}
        className={classes(styles.panel, className)}
      >
        {children}
      </div>
    </div>,
    document.body,
  );
}

interface DialogProps {
  title: string;
  onClose: () => void;
  size?: 'small' | 'normal' | 'large' | 'wide';
  /** The buttons of the footer, the primary one last. */
  actions?: ReactNode;
  /** For the body, which stacks its children and scrolls. */
  className?: string;
  children: ReactNode;
}

export function Dialog({ title, onClose, size = 'normal', actions, className, children }: DialogProps) {
  return (
    <Modal label={title} onClose={onClose} className={styles[size]}>
      <header className={styles.header}>
        <h2>{title}</h2>
        <IconButton icon={X} label="关闭" onClick={onClose} />
      </header>
      <div className={classes(styles.body, className)}>{children}</div>
      {actions && <footer className={styles.footer}>{actions}</footer>}
    </Modal>
  );
}
