import { useRef, type ComponentPropsWithoutRef } from 'react';
import { isComposing } from '../lib/keyboard';
import { TextInput } from './Input';
import { useEscapeLayer } from './layers';

interface RenameInputProps extends ComponentPropsWithoutRef<'input'> {
  current: string;
  /** Only for a name that is new and not empty. */
  onRename: (name: string) => void;
  onDone: () => void;
}

/** Stands in a name's place. Enter, or leaving the box, saves; Escape does not. */
export function RenameInput({ current, onRename, onDone, ...rest }: RenameInputProps) {
  // Taking the box away blurs it, which must not save a second time or after Escape.
  const finished = useRef(false);
  const finish = (name: string) => {
    if (finished.current) return;
    finished.current = true;
    if (name !== '' && name !== current) onRename(name);
    onDone();
  };
  useEscapeLayer(() => finish(current));
  return (
    <TextInput
      autoFocus
      defaultValue={current}
      onFocus={(event) => event.target.select()}
      onBlur={(event) => finish(event.target.value.trim())}
      onKeyDown={(event) => {
        if (event.key === 'Enter' && !isComposing(event)) finish(event.currentTarget.value.trim());
      }}
      {...rest}
    />
  );
}
