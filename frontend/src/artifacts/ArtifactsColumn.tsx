import { Suspense } from 'react';
import { useAssistant } from '../assistant/context';
import { lazyNamed } from '../lib/lazy';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { artifactsOf } from './list';

const ArtifactsPanel = lazyNamed(() => import('./ArtifactsPanel'), 'ArtifactsPanel');

/** The panel of the thread on screen, while it is open and has something to list. */
export function ArtifactsColumn() {
  const threadId = useAssistant((state) => {
    const { artifactsOpen, activeId } = state;
    return artifactsOpen && activeId !== null && artifactsOf(state, activeId).length > 0 ? activeId : null;
  });
  if (threadId === null) return null;
  return (
    <ErrorBoundary key={threadId}>
      <Suspense>
        <ArtifactsPanel threadId={threadId} />
      </Suspense>
    </ErrorBoundary>
  );
}
