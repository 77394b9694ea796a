import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

function fitParent(box: HTMLTextAreaElement, mayShrink: boolean) {
  if (!mayShrink && box.scrollHeight <= box.clientHeight) return;
  // Only the box collapses for the measuring, so the conversation above it never moves.
  const { scrollTop } = box;
  Object.assign(box.style, { height: '0', overflow: 'hidden' });
  box.parentElement!.style.height = `${box.scrollHeight}px`;
  Object.assign(box.style, { height: '', overflow: '' });
  box.scrollTop = scrollTop;
}

/** Keeps the parent of a text box, which the box fills, as high as its text. */
export function useFittedHeight(box: RefObject<HTMLTextAreaElement>, text: string) {
  const fitted = useRef('');
  useLayoutEffect(() => {
    fitParent(box.current!, !text.startsWith(fitted.current));
    fitted.current = text;
  }, [box, text]);

  useEffect(() => {
    const element = box.current!;
    let width = element.offsetWidth;
    const sizes = new ResizeObserver(() => {
      if (element.offsetWidth !== width)
        requestAnimationFrame(() => element.isConnected && fitParent(element, true));
      width = element.offsetWidth;
    });
    sizes.observe(element);
    return () => sizes.disconnect();
  }, [box]);
}
