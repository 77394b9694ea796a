import { useEffect, useState } from 'react';
import { errorText } from './errors';

export interface Loading<Value> {
  /** Null while waiting and after a failure. */
  value: Value | null;
  error: string | null;
  reload(): void;
  /** Shows a newer value that another command answered. */
  replace(value: Value): void;
}

/** Runs `load` when the component appears and whenever `load` changes; a late answer is dropped. */
export function useLoad<Value>(load: () => Promise<Value>): Loading<Value> {
  const [outcome, setOutcome] = useState<{ value?: Value; error?: string }>({});
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    let wanted = true;
    load().then(
      (value) => wanted && setOutcome({ value }),
      (error) => wanted && setOutcome({ error: errorText(error) }),
    );
    return () => {
      wanted = false;
      setOutcome({});
    };
  }, [load, attempt]);
  return {
    value: outcome.value ?? null,
    error: outcome.error ?? null,
    reload: () => setAttempt((count) => count + 1),
    replace: (value) => setOutcome({ value }),
  };
}
