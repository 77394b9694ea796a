// Only the end of a thread is drawn, and more of it as the user scrolls up, so that neither opening
// a thread nor streaming into it costs more when it is long.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { flushSync } from 'react-dom';

const PAGE_ROWS = 20;
const MOST_ROWS_AT_END = 4 * PAGE_ROWS;
const LOOK_AHEAD = '600px';
const NEAR_END_PX = 40;
/** A wheel scrolls in small steps, and following must not undo the first of them. */
const WHEEL_GRACE_MS = 200;

/** Keeps the end in view for as long as the user is near it. Answers whether that is so now. */
function useFollowing(viewport: RefObject<HTMLElement>, content: RefObject<HTMLElement>) {
  const following = useRef(true);
  useLayoutEffect(() => {
    const view = viewport.current!;
    let lastTop = 0;
    let wheeledUpAt = -Infinity;
    const follow = () => {
      if (!following.current || performance.now() - wheeledUpAt < WHEEL_GRACE_MS) return;
      view.scrollTop = view.scrollHeight;
      lastTop = view.scrollTop;
    };
    // The end also moves away when the content grows; only moving up means that the user left it.
    const onScroll = () => {
      if (view.scrollHeight - view.scrollTop - view.clientHeight <= NEAR_END_PX) following.current = true;
      else if (view.scrollTop < lastTop) following.current = false;
      lastTop = view.scrollTop;
    };
    const onWheel = (event: WheelEvent) => {
      if (event.deltaY < 0) wheeledUpAt = performance.now();
    };
    const sizes = new ResizeObserver(follow);
    sizes.observe(view);
    sizes.observe(content.current!);
    view.addEventListener('scroll', onScroll);
    view.addEventListener('wheel', onWheel, { passive: true });
    follow();
    return () => {
      sizes.disconnect();
      view.removeEventListener('scroll', onScroll);
      view.removeEventListener('wheel', onWheel);
    };
  }, [viewport, content]);
  return following;
}

/**
 * The caller draws its rows from `first` on, in `content`, below `top`, inside the scrolling `viewport`.
 * Each new `justSent` other than null brings the end back into view.
 */
export function useScrollWindow(rowCount: number, justSent: string | null) {
  const viewport = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const top = useRef<HTMLDivElement>(null);
  const following = useFollowing(viewport, content);
  const [first, setFirst] = useState(Math.max(0, rowCount - PAGE_ROWS));

  /** Draws earlier rows at once, without moving what is on screen. */
  const drawFrom = useCallback((row: number) => {
    const view = viewport.current!;
    const fromEnd = view.scrollHeight - view.scrollTop;
    flushSync(() => setFirst((drawn) => Math.max(0, Math.min(drawn, row))));
    view.scrollTop = view.scrollHeight - fromEnd;
    // Told at once, or a scroll upwards in this same frame would be measured from the old position.
    view.dispatchEvent(new Event('scroll'));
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
    if (justSent === null) return;
    following.current = true;
    viewport.current!.scrollTop = viewport.current!.scrollHeight;
  }, [justSent, following]);

  useEffect(() => {
    if (following.current) setFirst((drawn) => Math.max(drawn, rowCount - MOST_ROWS_AT_END));
  }, [rowCount, following]);

  return { viewport, content, top, first, drawFrom };
}
