// Only the end of a thread is drawn, and more of it as the user scrolls up, so that neither opening
// a thread nor streaming into it costs more when it is long.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { EndFollower } from './EndFollower';

const PAGE_ROWS = 20;
const MOST_ROWS_AT_END = 4 * PAGE_ROWS;
const LOOK_AHEAD = '600px';

/**
 * The caller draws its rows from `first` on, in `content`, below `top`, inside the scrolling `viewport`.
 * Each new `justSent` other than null brings the end back into view.
 */
export function useScrollWindow(rowCount: number, justSent: string | null) {
  const viewport = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const top = useRef<HTMLDivElement>(null);
  const follower = useRef<EndFollower>();
  const [first, setFirst] = useState(Math.max(0, rowCount - PAGE_ROWS));

  /** Draws earlier rows at once, without moving what is on screen. */
  const drawFrom = useCallback((row: number) => {
    const view = viewport.current!;
    const fromEnd = view.scrollHeight - view.scrollTop;
    flushSync(() => setFirst((drawn) => Math.max(0, Math.min(drawn, row))));
    view.scrollTop = view.scrollHeight - fromEnd;
    follower.current!.noteScroll();
  }, []);

  useEffect(() => {
    if (first === 0) return;
    const nearTop = new IntersectionObserver(
      (entries) => entries.at(-1)?.isIntersecting && drawFrom(first - PAGE_ROWS),
      { root: viewport.current, rootMargin: LOOK_AHEAD },
    );
    nearTop.observe(top.current!);
    return () => nearTop.disconnect();
  }, [first, drawFrom]);

  useLayoutEffect(() => {
    follower.current = new EndFollower(viewport.current!, content.current!);
    return () => follower.current!.dispose();
  }, []);

  useLayoutEffect(() => {
    if (justSent !== null) follower.current!.following = true;
  }, [justSent]);

  // At once after every redraw: a row that leaves pulls the view up, which must not be taken for the user.
  useLayoutEffect(() => follower.current!.follow());

  useEffect(() => {
    if (follower.current!.following) setFirst((drawn) => Math.max(drawn, rowCount - MOST_ROWS_AT_END));
  }, [rowCount]);

  return { viewport, content, top, first, drawFrom };
}
