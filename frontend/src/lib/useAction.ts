import { useRef, useState } from 'react';
import { toastError } from './toast';

/**
 * An asynchronous action behind a button: `const [save, saving] = useAction(async () => ...)`.
 * A call made while it runs is ignored. A failure goes to `onError`, a toast unless given.
 */
export function useAction<Args extends unknown[]>(
  action: (...args: Args) => Promise<unknown>,
  onError: (error: unknown) => void = toastError,
): [run: (...args: Args) => Promise<void>, busy: boolean] {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const run = async (...args: Args) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await action(...args);
    } catch (error) {
      onError(error);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  return [run, busy];
}
