// The one kind of observable state: an immutable snapshot with subscribers.
import { useSyncExternalStore } from 'react';

export interface ReadableStore<State> {
  get(): State;
  subscribe(listener: () => void): () => void;
}

export interface Store<State> extends ReadableStore<State> {
  set(next: State): void;
  /** Replaces the snapshot by a copy with the given fields changed. */
  patch(fields: Partial<State>): void;
}

export function createStore<State>(initial: State): Store<State> {
  let state = initial;
  const listeners = new Set<() => void>();
  const set = (next: State) => {
    if (Object.is(next, state)) return;
    state = next;
    [...listeners].forEach((listener) => listener());
  };
  return {
    get: () => state,
    set,
    patch: (fields) => set({ ...state, ...fields }),
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

/**
 * Subscribes a component to one slice; it redraws only when that slice changes. `select` must answer
 * a primitive or an object that the snapshot holds, never a freshly built one.
 */
export function useStore<State, Slice = State>(
  store: ReadableStore<State>,
  select: (state: State) => Slice = (state) => state as unknown as Slice,
): Slice {
  return useSyncExternalStore(store.subscribe, () => select(store.get()));
}

/** Settles as soon as the condition holds, with true; or with false when `timeoutMs` pass first. */
export function until<State>(
  store: ReadableStore<State>,
  condition: (state: State) => boolean,
  timeoutMs?: number,
): Promise<boolean> {
  if (condition(store.get())) return Promise.resolve(true);
  return new Promise((resolve) => {
    const settle = (held: boolean) => {
      unsubscribe();
      clearTimeout(timer);
      resolve(held);
    };
    const unsubscribe = store.subscribe(() => condition(store.get()) && settle(true));
    const timer = timeoutMs === undefined ? undefined : setTimeout(settle, timeoutMs, false);
  });
}
