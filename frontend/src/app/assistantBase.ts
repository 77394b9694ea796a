// The main window's store as its first screen needs it: the snapshot, its events and its streams. The
// modules that make the rest (assistantStore.ts) are loaded once the workspace is in the document.
import { storedArtifactState } from '../artifacts/state';
import type { Unlisten } from '../bridge';
import { initialExpertState } from '../experts/state';
import { createEmitter } from '../lib/emitter';
import { createStore } from '../lib/store';
import { initialSiteState } from '../sites/state';
import { initialTaskState } from '../tasks/state';
import type { AssistantEvents, Core, CoreBase } from '../assistant/core';
import { threadState } from '../assistant/selectors';
import { initialState, type AssistantState } from '../assistant/state';
import { createStreams } from '../assistant/streams';

/** The first snapshot, with each feature's slice. A session window's replica starts from it too. */
export const initialAssistantState = (): AssistantState =>
  initialState({ ...initialExpertState, ...initialTaskState, ...storedArtifactState(), ...initialSiteState });

function createBase(): CoreBase {
  const store = createStore(initialAssistantState());
  const events = createEmitter<AssistantEvents>();
  const thread = (id: string) => threadState(store.get(), id);
  const subscriptions: (Unlisten | Promise<Unlisten>)[] = [];
  events.on('closing', () => subscriptions.splice(0).forEach(async (unlisten) => (await unlisten)()));
  return {
    ...store,
    ...events,
    agent: createEmitter(),
    streams: createStreams(),
    tools: [],
    untilClosing: (unlisten) => void subscriptions.push(unlisten),
    thread,
    patchThread: (id, fields) =>
      store.patch({ threadStates: { ...store.get().threadStates, [id]: { ...thread(id), ...fields } } }),
  };
}

/**
 * The store that the screens hold from the start. Until `complete` has given it its modules, each of
 * their operations is a stand-in that calls the real one once it is there, and fails while it is not;
 * the screens take operations as they draw, and call none before the assistant opens.
 */
export function createAssistantBase() {
  let completed = false;
  const later = new Map<string, (...args: unknown[]) => unknown>();
  const standIn =
    (target: Core, key: string) =>
    (...args: unknown[]) => {
      if (!completed)
        throw new Error(`The assistant store's ${key} was called before its modules were loaded`);
      return (Reflect.get(target, key) as (...args: unknown[]) => unknown)(...args);
    };
  const store = new Proxy(createBase() as Core, {
    get(target, key, receiver) {
      // Not a thenable: a promise may be resolved with the store.
      if (completed || typeof key !== 'string' || key in target || key === 'then') {
        return Reflect.get(target, key, receiver);
      }
      if (!later.has(key)) later.set(key, standIn(target, key));
      return later.get(key);
    },
  });
  return {
    store,
    complete(completer: (core: Core) => void) {
      if (completed) return;
      completer(store);
      completed = true;
    },
  };
}

/** Starts the assistant and its features, until the answered function is called. */
export function openWorkspace(core: Core): () => void {
  core.emit('opened');
  return () => {
    core.emit('closing');
    core.emit('closed');
  };
}
