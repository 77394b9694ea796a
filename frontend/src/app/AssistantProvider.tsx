import { useEffect, type ReactNode } from 'react';
import { AssistantContext } from '../assistant/context';
import { loadMarkdown } from '../lib/markdown';
import { createAssistantStore, openWorkspace } from './assistantStore';

/** One for the life of the main window: a sign-out stops it, and the next sign-in starts it again. */
const store = createAssistantStore();

/**
 * Runs the assistant for as long as the workspace is shown. The reader of the answers is loaded once the
 * workspace is in the document, and the assistant opens when it is there: no thread, and so no answer,
 * is in the store before. Neither the reader nor the first calls of the features stand before the first
 * screen.
 */
export function AssistantProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    let close: (() => void) | null = null;
    let shown = true;
    loadMarkdown().then(
      () => void (shown && (close = openWorkspace(store))),
      (error) => console.error('the reader of Markdown did not load', error),
    );
    return () => {
      shown = false;
      close?.();
    };
  }, []);
  return <AssistantContext.Provider value={store}>{children}</AssistantContext.Provider>;
}
