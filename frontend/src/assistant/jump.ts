// Bringing one item of the transcript into view from outside it.
import { useEffect, type RefObject } from 'react';
import type { Group } from './groups';

const FLASH_MS = 1600;

let showInTranscript: ((itemId: string) => boolean) | null = null;

/** Scrolls to the item and flashes it. False when the transcript on screen does not show it. */
export const showItem = (itemId: string) => showInTranscript?.(itemId) ?? false;

export function useJumpTarget(
  groups: Group[],
  content: RefObject<HTMLElement>,
  drawFrom: (row: number) => void,
) {
  useEffect(() => {
    showInTranscript = (itemId) => {
      const index = groups.findIndex(({ items }) => items.some(({ id }) => id === itemId));
      if (index < 0) return false;
      drawFrom(index);
      const row = content.current!.querySelector(`[data-group="${CSS.escape(groups[index]!.key)}"]`)!;
      row.scrollIntoView({ block: 'center' });
      row.setAttribute('data-flash', '');
      setTimeout(() => row.removeAttribute('data-flash'), FLASH_MS);
      return true;
    };
    return () => void (showInTranscript = null);
  }, [groups, content, drawFrom]);
}
