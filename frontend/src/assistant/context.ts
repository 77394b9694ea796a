// How screens reach the assistant, whether it is the main window's store or a session's replica.
import { createContext, useCallback, useContext, useSyncExternalStore } from 'react';
import { useStore } from '../lib/store';
import type { Item } from './items';
import { threadState } from './selectors';
import type { AssistantState, ThreadState } from './state';
import type { AssistantStore } from './store';

export const AssistantContext = createContext<AssistantStore | null>(null);

/** The store, for its operations. Using it redraws nothing. */
export function useAssistantStore(): AssistantStore {
  const store = useContext(AssistantContext);
  if (!store) throw new Error('AssistantContext has no provider');
  return store;
}

/** One slice of the snapshot, under the rule of `useStore`: never select a freshly built object. */
export function useAssistant<Slice>(select: (state: AssistantState) => Slice): Slice {
  return useStore(useAssistantStore(), select);
}

/** One slice of a thread's state; a new chat (null) reads as an empty thread. */
export function useThread<Slice>(id: string | null, select: (thread: ThreadState) => Slice): Slice {
  return useAssistant((state) => select(threadState(state, id)));
}

/** The item with all that has been streamed into it. A delta redraws only the caller. */
export function useLiveItem<Kind extends Item>(item: Kind): Kind {
  const { streams } = useAssistantStore();
  const subscribe = useCallback((listener: () => void) => streams.watch(item, listener), [streams, item]);
  return useSyncExternalStore(subscribe, () => streams.latest(item));
}
