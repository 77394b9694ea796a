import { useEffect, useState } from 'react';

/** A value that falls back to null by itself: a "已复制", or the first press of a two-press button. */
export function useBrief<Value>(lastsMs: number): [Value | null, (value: Value | null) => void] {
  const [value, setValue] = useState<Value | null>(null);
  useEffect(() => {
    if (value === null) return;
    const timer = setTimeout(() => setValue(null), lastsMs);
    return () => clearTimeout(timer);
  }, [value, lastsMs]);
  return [value, setValue];
}
