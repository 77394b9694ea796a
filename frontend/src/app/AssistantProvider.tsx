import { useEffect, type ReactNode } from 'react';
import { AssistantContext } from '../assistant/context';
import { loadConversation } from '../chat/transcript/Transcript';
import { loadOnce } from '../lib/loadOnce';
import { loadMarkdown } from '../lib/markdown';
import { createAssistantBase, openWorkspace } from './assistantBase';

/** One for the life of the main window: a sign-out stops it, and the next sign-in starts it again. */
const { store, complete } = createAssistantBase();

/**
 * The store's modules, the reader of the answers and what draws them, which the first screen does not
 * need. After a failure the next workspace tries again.
 */
const loadAssistant = loadOnce(async () => {
  const [{ completeAssistantStore }] = await Promise.all([
    import('./assistantStore'),
    loadMarkdown(),
    loadConversation(),
  ]);
  complete(completeAssistantStore);
});

/**
 * Runs the assistant for as long as the workspace is shown. The store's modules and the reader of the
 * answers are loaded once the workspace is in the document, and the assistant opens when they are
 * there: no thread, and so no answer, is in the store before. Neither they nor the first calls of the
 * features stand before the first screen.
 */
export function AssistantProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    let close: (() => void) | null = null;
    let shown = true;
    loadAssistant().then(
      () => void (shown && (close = openWorkspace(store))),
      (error) => console.error('the assistant did not load', error),
    );
    return () => {
      shown = false;
      close?.();
    };
  }, []);
  return <AssistantContext.Provider value={store}>{children}</AssistantContext.Provider>;
}
