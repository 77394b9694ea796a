import type { Token } from 'marked';
import { useEffect, useRef, useState } from 'react';
import { parseMarkdown, type Parsed } from '../../lib/markdown';

const SHORTEST_PAUSE_MS = 50;
const LONGEST_PAUSE_MS = 1000;
const OPEN_CHARACTERS_PER_MS = 40;

/** Open blocks are read and drawn again whole, so one huge table is updated seldom enough for typing to stay quick. */
function pauseAfter({ text, settledLength }: Parsed): number {
  const pause = (text.length - settledLength) / OPEN_CHARACTERS_PER_MS;
  return Math.min(Math.max(pause, SHORTEST_PAUSE_MS), LONGEST_PAUSE_MS);
}

/** The blocks of a text that may be streaming. However fast it grows, they change at a steady pace. */
export function useMarkdown(text: string): Token[] {
  const [parsed, setParsed] = useState(() => parseMarkdown(text));
  const latest = useRef(text);
  useEffect(() => {
    latest.current = text;
  });

  const behind = parsed.text !== text;
  useEffect(() => {
    if (!behind) return;
    const timer = setTimeout(() => setParsed(parseMarkdown(latest.current, parsed)), pauseAfter(parsed));
    return () => clearTimeout(timer);
  }, [behind, parsed]);
  return parsed.blocks;
}
