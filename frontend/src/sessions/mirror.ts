// The main window's memory of what one session window has been sent, and the difference since.
import type { Core } from '../assistant/core';
import { textsOf, type Item } from '../assistant/items';
import type { ThreadSummary } from '../assistant/protocol';
import { folderOf, threadSummary } from '../assistant/selectors';
import type { AssistantState } from '../assistant/state';
import { filterValues, pick } from '../lib/records';
import { firstCharacters } from '../lib/text';
import type { SessionState, ThreadPatch } from './protocol';

const PREVIEW_LENGTH = 120;

/** The members of the snapshot that a session window gets whole. */
const GLOBALS = [
  'phase',
  'error',
  'status',
  'threads',
  'projects',
  'models',
  'featuredModels',
  'effortOptions',
  'mcp',
  'skills',
  'skillsReady',
  'skillUse',
  'distilling',
  'distillChars',
  'distillError',
  'fromPhone',
  'tasks',
  'tasksReady',
  'publishing',
  'debug',
] as const;

/** The members of which it gets only its own thread's share. */
const scopedTo = (threadId: string, state: AssistantState) => ({
  artifactMarks: pick(state.artifactMarks, threadId in state.artifactMarks ? [threadId] : []),
  taskCards: filterValues(state.taskCards, (card) => card.threadId === threadId),
  expertCards: filterValues(state.expertCards, (card) => card.threadId === threadId),
});

function unlistedSummary(core: Core, id: string): ThreadSummary | null {
  const { loaded, items } = core.thread(id);
  if (!loaded || threadSummary(core.get(), id)) return null;
  const first = items.find((item) => item.type === 'userMessage');
  const preview = firstCharacters(textsOf(first?.content ?? []).join(' '), PREVIEW_LENGTH);
  return { id, name: null, preview, cwd: folderOf(core.get(), id), updatedAt: 0 };
}

/** Answers a function that gives the members of its argument that differ from the last time. */
function changeTracker(fingerprint: (value: unknown) => unknown = (value) => value) {
  const sent = new Map<string, unknown>();
  return <Members extends object>(members: Members): Partial<Members> => {
    const changed = Object.entries(members).filter(([key, value]) => sent.get(key) !== fingerprint(value));
    for (const [key, value] of changed) sent.set(key, fingerprint(value));
    return Object.fromEntries(changed) as Partial<Members>;
  };
}

const withoutEmpty = <Members extends object>(members: Members) =>
  filterValues(
    members as Record<string, object | undefined>,
    (value) => Object.keys(value ?? {}).length > 0,
  ) as Members;

export type Mirror = ReturnType<typeof createMirror>;

export function createMirror(core: Core, threadId: string) {
  const changedGlobals = changeTracker();
  const changedMeta = changeTracker();
  // These are built afresh each time, so they are compared by content.
  const changedScoped = changeTracker(JSON.stringify);
  const changedFacts = changeTracker(JSON.stringify);

  const sentItems = new Map<string, Item>();
  const streamedIds = new Set<string>();
  let sentList: Item[] = [];
  let sentSnapshot: AssistantState | null = null;

  function listChanges(items: Item[]): ThreadPatch {
    if (items === sentList) return {};
    const listed = new Set(sentList);
    const upserts = items.filter((item) => !listed.has(item)).map(core.streams.latest);
    const reordered =
      items.length !== sentList.length || items.some(({ id }, index) => sentList[index]?.id !== id);
    for (const item of upserts) sentItems.set(item.id, item);
    sentList = items;
    return { ...withoutEmpty({ upserts }), ...(reordered && { order: items.map(({ id }) => id) }) };
  }

  function streamedChanges(): ThreadPatch['streamed'] {
    const items = [...streamedIds]
      .flatMap((id) => core.findItem(threadId, id) ?? [])
      .map(core.streams.latest);
    streamedIds.clear();
    return items.flatMap<NonNullable<ThreadPatch['streamed']>[number]>((item) => {
      const sent = sentItems.get(item.id);
      if (sent === item) return [];
      sentItems.set(item.id, item);
      const isAnswer = item.type === 'agentMessage' && sent?.type === 'agentMessage';
      return isAnswer ? { id: item.id, appended: item.text.slice(sent.text.length) } : item;
    });
  }

  function snapshotChanges(state: AssistantState): SessionState {
    const { items, ...meta } = core.thread(threadId);
    return {
      ...withoutEmpty({
        globals: changedGlobals(pick(state, GLOBALS)),
        scoped: changedScoped(scopedTo(threadId, state)),
        thread: { ...listChanges(items), ...withoutEmpty({ meta: changedMeta(meta) }) },
      }),
      ...changedFacts({ othersBusy: core.busyOthers(threadId), summary: unlistedSummary(core, threadId) }),
    };
  }

  return {
    noteStreamed: (item: Item) => void streamedIds.add(item.id),

    /** Everything the first time; after that what has changed, or null. */
    changes(): SessionState | null {
      const state = core.get();
      const full = sentSnapshot === null;
      const changes = state === sentSnapshot ? {} : snapshotChanges(state);
      sentSnapshot = state;
      const streamed = streamedChanges();
      if (streamed?.length) changes.thread = { ...changes.thread, streamed };
      if (!full) return Object.keys(changes).length > 0 ? changes : null;
      const defaults = pick(state, ['model', 'effort', 'mode', 'draftCwd']);
      return { ...changes, defaults, thread: { ...changes.thread, reset: true }, missing: null };
    },
  };
}
