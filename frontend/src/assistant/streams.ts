// Streamed text lives beside the snapshot, so that a delta costs the same however long the thread
// is: no list is copied, and only those who watch that one item hear of it.
import type { Item } from './items';

export interface Streams {
  /** The item with everything that has been streamed into it. */
  latest<Kind extends Item>(item: Kind): Kind;
  watch(item: Item, listener: () => void): () => void;
  /** `item` is the object that the thread's list holds. Replacing it there ends the stream. */
  update(item: Item, latest: Item): void;
}

export function createStreams(): Streams {
  const streamed = new WeakMap<Item, Item>();
  const watchers = new WeakMap<Item, Set<() => void>>();
  return {
    latest: <Kind extends Item>(item: Kind) => (streamed.get(item) ?? item) as Kind,
    watch(item, listener) {
      watchers.set(item, (watchers.get(item) ?? new Set()).add(listener));
      return () => void watchers.get(item)?.delete(listener);
    },
    update(item, latest) {
      streamed.set(item, latest);
      watchers.get(item)?.forEach((listener) => listener());
    },
  };
}
