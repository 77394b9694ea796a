import { useId, type ReactNode } from 'react';
import { Badge } from '../../ui/Badge';
import { Checkbox } from '../../ui/Input';
import styles from './questions.module.css';

interface OptionsProps {
  header: string;
  question: string;
  options: { label: string; description?: string }[];
  multiple?: boolean;
  /** Indexes of options. */
  picked: number[];
  onPick: (picked: number[]) => void;
  /** A text box below the options. */
  children?: ReactNode;
}

/** One question with its options to press. */
export function Options({ header, question, options, multiple, picked, onPick, children }: OptionsProps) {
  const group = useId();
  const toggled = (index: number) =>
    picked.includes(index) ? picked.filter((other) => other !== index) : [...picked, index];
  return (
    <div role="group" aria-label={question} className={styles.options}>
      <p>
        {header && <Badge tone="accent">{header}</Badge>} {question}
      </p>
      {options.map(({ label, description }, index) => (
        <Checkbox
          key={label}
          type={multiple ? 'checkbox' : 'radio'}
          name={group}
          className={styles.option}
          checked={picked.includes(index)}
          onChange={() => onPick(multiple ? toggled(index) : [index])}
        >
          {label} <small>{description}</small>
        </Checkbox>
      ))}
      {children}
    </div>
  );
}
