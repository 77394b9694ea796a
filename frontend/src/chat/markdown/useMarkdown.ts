import type { Token } from 'marked';
import { useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { parseMarkdown } from './parse';

const SHORTEST_PAUSE_MS = 50;
const LONGEST_PAUSE_MS = 1000;
/** The pause after a redraw, in multiples of what it cost: one huge table must not slow typing down. */
const PAUSE_PER_COST = 20;

/** The blocks of a text that may be streaming. However fast it grows, they change a few times a second. */
export function useMarkdown(text: string): Token[] {
  const [parsed, setParsed] = useState(() => parseMarkdown(text));
  const latest = useRef(text);
  const notBefore = useRef(0);
  useEffect(() => {
    latest.current = text;
  });

  const behind = parsed.text !== text;
  useEffect(() => {
    if (!behind) return;
    const catchUp = () => {
      const started = performance.now();
      flushSync(() => setParsed(parseMarkdown(latest.current, parsed)));
      const pause = (performance.now() - started) * PAUSE_PER_COST;
      notBefore.current = started + Math.min(Math.max(pause, SHORTEST_PAUSE_MS), LONGEST_PAUSE_MS);
    };
    const timer = setTimeout(catchUp, notBefore.current - performance.now());
    return () => clearTimeout(timer);
  }, [behind, parsed]);
  return parsed.blocks;
}
