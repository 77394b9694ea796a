import type { ReactNode } from 'react';
import styles from './Segmented.module.css';

interface SegmentedProps<Value> {
  /** The accessible name. */
  label: string;
  options: readonly { value: Value; label: ReactNode; title?: string }[];
  value: Value;
  onChange: (value: Value) => void;
  disabled?: boolean;
}

/** One choice among a few, side by side. */
export function Segmented<Value extends string | number>({
  label,
  options,
  value,
  onChange,
  disabled,
}: SegmentedProps<Value>) {
  return (
    <div role="group" aria-label={label} className={styles.segmented}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          aria-pressed={option.value === value}
          title={option.title}
          disabled={disabled}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
