import { Suspense } from 'react';
import { useAssistant, useThread } from '../assistant/context';
import { lazyNamed } from '../lib/lazy';
import { useMediaQuery } from '../lib/useMediaQuery';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { artifactsOf } from './list';

const ArtifactsPanel = lazyNamed(() => import('./ArtifactsPanel'), 'ArtifactsPanel');

/** Below this width the panel lies over the chat instead of beside it; the style sheet says the same. */
export const OVERLAY_QUERY = '(width < 720px)';

/**
 * Whether the panel has to stay away although it was opened: lying over the chat, it would hide the
 * cards of a question that waits for the user.
 */
export function usePanelHeldBack(threadId: string | null): boolean {
  const overlay = useMediaQuery(OVERLAY_QUERY);
  const waiting = useThread(threadId, (thread) => thread.asks.length > 0);
  return overlay && waiting;
}

/** The panel of the thread on screen, while it is open and has something to list. */
export function ArtifactsColumn() {
  const threadId = useAssistant((state) => {
    const { artifactsOpen, activeId } = state;
    return artifactsOpen && activeId !== null && artifactsOf(state, activeId).length > 0 ? activeId : null;
  });
  const heldBack = usePanelHeldBack(threadId);
  if (threadId === null || heldBack) return null;
  return (
    <ErrorBoundary key={threadId}>
      <Suspense>
        <ArtifactsPanel threadId={threadId} />
      </Suspense>
    </ErrorBoundary>
  );
}
