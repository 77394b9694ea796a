import { useEffect, useRef } from 'react';
import { ExpertAvatar } from '../experts/Avatar';
import styles from './Palette.module.css';
import { splitAtMatches, type Row } from './rows';

interface PaletteRowProps {
  id: string;
  row: Row;
  query: string;
  selected: boolean;
  onSelect: () => void;
  onRun: () => void;
}

const highlighted = (parts: string[]) =>
  parts.map((part, at) => (at % 2 ? <mark key={at}>{part}</mark> : part));

export function PaletteRow({ id, row, query, selected, onSelect, onRun }: PaletteRowProps) {
  const { icon: Icon, expert, title, snippet, side } = row;
  const element = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (selected) element.current!.scrollIntoView({ block: 'nearest' });
  }, [selected]);
  return (
    // A move rather than an entry, since rows also scroll by under a pointer that rests.
    <div
      ref={element}
      id={id}
      role="option"
      aria-selected={selected}
      className={styles.row}
      onMouseMove={onSelect}
      onClick={onRun}
    >
      {expert ? <ExpertAvatar skill={expert} size={20} /> : <Icon />}
      <span className={styles.text}>
        <span>{highlighted(splitAtMatches(title, query))}</span>
        {snippet && <small>{highlighted(snippet)}</small>}
      </span>
      {side && <small className={styles.side}>{side}</small>}
    </div>
  );
}
