// A session window's copy of its thread, kept by the patches that the main window sends.
import type { Item } from '../assistant/items';
import { EMPTY_THREAD, type ThreadState } from '../assistant/state';
import type { Streams } from '../assistant/streams';
import type { ThreadPatch } from './protocol';

/** Answers the function that applies a patch. Streaming alone leaves the thread the same object. */
export function createThreadCopy(streams: Streams): (patch: ThreadPatch) => ThreadState {
  let thread = EMPTY_THREAD;
  let byId = new Map<string, Item>();

  function changeItems(upserts: Item[], order = thread.items.map(({ id }) => id)) {
    for (const item of upserts) byId.set(item.id, item);
    thread = { ...thread, items: order.flatMap((id) => byId.get(id) ?? []) };
    byId = new Map(thread.items.map((item) => [item.id, item]));
  }

  return ({ reset, upserts, order, streamed = [], meta }) => {
    if (reset) thread = EMPTY_THREAD;
    if (upserts || order) changeItems(upserts ?? [], order);
    if (meta) thread = { ...thread, ...meta };
    for (const change of streamed) {
      const item = byId.get(change.id);
      if (!item) continue;
      const latest = streams.latest(item);
      if (!('appended' in change)) streams.update(item, change);
      else if (latest.type === 'agentMessage')
        streams.update(item, { ...latest, text: latest.text + change.appended });
    }
    return thread;
  };
}
