import { useAssistant, useThread } from '../../assistant/context';
import { preloaded } from '../../lib/lazy';
import { EmptyThread } from './EmptyThread';

const { Component: Conversation, preload } = preloaded(
  async () => (await import('./Conversation')).Conversation,
);

/**
 * Loads what draws a thread's items, which the first screen does not need: the assistant opens, and so
 * a thread can have items, once it is there, and a session window waits for it too.
 */
export const loadConversation = preload;

export function Transcript({ threadId }: { threadId: string | null }) {
  const debug = useAssistant((state) => state.debug);
  const loaded = useThread(threadId, (thread) => thread.loaded);
  const empty = useThread(threadId, ({ items, asks, busy }) => items.length + asks.length === 0 && !busy);
  if (threadId === null || empty) return <EmptyThread threadId={threadId} />;
  // Whenever the rows are numbered anew, the view starts again from the end.
  return <Conversation key={`${threadId} ${loaded} ${debug}`} threadId={threadId} debug={debug} />;
}
