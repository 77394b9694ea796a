import { useEffect, useState } from 'react';
import { native, type SearchHit } from '../bridge';

const TYPING_PAUSE_MS = 220;
const MOST_HITS = 30;
const NO_HITS: SearchHit[] = [];

/** One letter is in every conversation; one ideograph is a word. */
export const qualifies = (query: string) => [...query].length >= 2 || /[\u3400-\u9fff]/.test(query);

/** The conversations whose text holds the query; null while they are being looked for. */
export function useContentSearch(query: string): SearchHit[] | null {
  const [found, setFound] = useState({ query: '', hits: NO_HITS });
  useEffect(() => {
    if (!qualifies(query)) return;
    let wanted = true;
    const timer = setTimeout(async () => {
      const hits = await native.assistantSearchContent(query, MOST_HITS).catch(() => NO_HITS);
      if (wanted) setFound({ query, hits });
    }, TYPING_PAUSE_MS);
    return () => {
      wanted = false;
      clearTimeout(timer);
    };
  }, [query]);
  if (!qualifies(query)) return NO_HITS;
  return found.query === query ? found.hits : null;
}
