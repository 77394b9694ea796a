import { useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { isComposing } from '../../lib/keyboard';
import { CODE_LENGTH, findShareCode, isCodeCharacter, lettersAndDigits } from '../shareCode';
import styles from './sharing.module.css';

const NOT_IN_ALPHABET = '分享码里没有 0、1、I、L、O、U，看看是不是认错了（比如 0 其实是 D 或 Q）';

interface CodeBoxesProps {
  /** One character each, or none. */
  boxes: string[];
  onChange: (boxes: string[], complaint?: string) => void;
  onEnter: () => void;
}

export function CodeBoxes({ boxes, onChange, onEnter }: CodeBoxesProps) {
  const row = useRef<HTMLDivElement>(null);
  // An input method loses its composition unless the box keeps showing it.
  const [composing, setComposing] = useState<{ index: number; text: string } | null>(null);

  function focus(index: number) {
    const box = row.current?.querySelectorAll('input')[Math.min(Math.max(index, 0), CODE_LENGTH - 1)];
    box?.focus();
    box?.select();
  }

  /** A text that holds a whole code fills every box; any other is typed from `index` on. */
  function enter(index: number, text: string) {
    const code = findShareCode(text);
    const start = code ? 0 : index;
    const typed = [...(code ?? lettersAndDigits(text))].slice(0, CODE_LENGTH - start);
    if (!typed.every(isCodeCharacter)) return onChange(boxes, NOT_IN_ALPHABET);
    onChange(boxes.toSpliced(start, typed.length, ...typed));
    focus(start + typed.length);
  }

  function erase(index: number) {
    onChange(boxes.with(index, ''));
    focus(index);
  }

  function onInput(index: number, event: FormEvent<HTMLInputElement>) {
    const { value } = event.currentTarget;
    const { data, isComposing: unfinished } = event.nativeEvent as InputEvent;
    if (unfinished) setComposing({ index, text: value });
    else if (value === '') erase(index);
    else enter(index, data ?? value);
  }

  function onKeyDown(index: number, event: KeyboardEvent) {
    const actions: Record<string, () => void> = {
      Backspace: () => erase(boxes[index] ? index : Math.max(index - 1, 0)),
      Delete: () => erase(index),
      ArrowLeft: () => focus(index - 1),
      ArrowRight: () => focus(index + 1),
      Enter: () => (boxes.includes('') ? focus(boxes.indexOf('')) : onEnter()),
    };
    const action = actions[event.key];
    if (!action || isComposing(event)) return;
    event.preventDefault();
    action();
  }

  return (
    <div ref={row} role="group" aria-label="分享码" className={styles.boxes}>
      {boxes.map((character, index) => (
        <input
          key={index}
          aria-label={`第 ${index + 1} 位`}
          autoFocus={index === 0}
          autoComplete="off"
          spellCheck={false}
          value={composing?.index === index ? composing.text : character}
          onFocus={(event) => event.target.select()}
          onInput={(event) => onInput(index, event)}
          onKeyDown={(event) => onKeyDown(index, event)}
          onCompositionEnd={(event) => {
            setComposing(null);
            enter(index, event.data);
          }}
          onPaste={(event) => {
            event.preventDefault();
            enter(index, event.clipboardData.getData('text'));
          }}
        />
      ))}
    </div>
  );
}
