import { ChevronRight } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import styles from './Disclosure.module.css';

interface DisclosureProps {
  summary: ReactNode;
  title?: string;
  /** With `onToggle`, for a caller that keeps the state itself. */
  open?: boolean;
  onToggle?: (open: boolean) => void;
  className?: string;
  /** Mounted only while open. */
  children: ReactNode;
}

export function Disclosure({ summary, title, open, onToggle, className, children }: DisclosureProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const isOpen = open ?? ownOpen;
  return (
    <div className={className}>
      <button
        type="button"
        aria-expanded={isOpen}
        title={title}
        className={styles.summary}
        onClick={() => (onToggle ?? setOwnOpen)(!isOpen)}
      >
        <ChevronRight className={styles.chevron} />
        {summary}
      </button>
      {isOpen && children}
    </div>
  );
}
