// The list of threads: listing, loading, starting, renaming and forgetting them, and what is unread.
import { onAttentionChange, windowIsWatched } from '../lib/attention';
import { errorText } from '../lib/errors';
import { without } from '../lib/records';
import { nowInSeconds } from '../lib/time';
import { showToast, toastError, toastFailure } from '../lib/toast';
import type { Core, NewThread, ThreadInternals } from './core';
import { folderForm, isValidFolder } from './folders';
import type { Item } from './items';
import { threadPolicy } from './modes';
import type { ThreadSummary, Turn } from './protocol';
import { threadSummary } from './selectors';
import type { ThreadOperations } from './store';
import { storedUsage, usageItem } from './usage';

const LISTED_THREADS = 200;

function historyOf(turns: Turn[]): Item[] {
  const usage = storedUsage();
  return turns.flatMap(({ id, items = [] }) => {
    const record = usage.get(id);
    return record ? [...items, usageItem(id, record)] : items;
  });
}

/** What arrived here while the history was being read is at least as fresh, so it wins. */
function mergeHistory(history: Item[], local: Item[]): Item[] {
  return [...new Map([...history, ...local].map((item) => [item.id, item])).values()];
}

export function createThreads(core: Core): ThreadOperations & ThreadInternals {
  /** The threads that the running agent process has taken up. */
  const live = new Set<string>();
  const loading = new Map<string, Promise<void>>();

  /** Unchanged rows keep their identity, so reloading the list redraws only what changed. */
  function setThreads(rows: ThreadSummary[]) {
    const before = new Map(core.get().threads.map((row) => [JSON.stringify(row), row]));
    const threads = rows.map((row) => before.get(JSON.stringify(row)) ?? row);
    core.patch({ threads: threads.sort((a, b) => b.updatedAt - a.updatedAt) });
    core.mergeProjects();
  }

  const patchSummary = (id: string, fields: Partial<ThreadSummary>) =>
    setThreads(core.get().threads.map((row) => (row.id === id ? { ...row, ...fields } : row)));

  async function listThreads() {
    const { data } = await core.request('thread/list', {
      sortKey: 'updated_at',
      sortDirection: 'desc',
      limit: LISTED_THREADS,
      archived: false,
    });
    const listed = data.map(({ id, name, preview, cwd, updatedAt }) => ({
      id,
      name,
      preview,
      cwd,
      updatedAt,
    }));
    const ids = new Set(listed.map(({ id }) => id));
    const unlisted = core.get().threads.filter(({ id }) => !ids.has(id) && core.thread(id).loaded);
    setThreads([...unlisted, ...listed]);
  }

  async function resume(threadId: string) {
    const { thread } = await core.request('thread/resume', { threadId });
    live.add(threadId);
    return thread;
  }

  async function readHistory(id: string) {
    const { turns = [], cwd } = await resume(id);
    const history = historyOf(turns);
    const { items, startedAt } = core.thread(id);
    if (cwd) patchSummary(id, { cwd });
    core.patchThread(id, {
      items: mergeHistory(history, items),
      startedAt: turns[0]?.startedAt ?? startedAt,
      cwd: cwd ?? null,
      loaded: true,
    });
    for (const item of history) core.emit('itemSeen', id, item);
    core.emit('threadLoaded', id);
  }

  async function loadThread(id: string) {
    if (core.thread(id).loaded) return;
    const load = loading.get(id) ?? readHistory(id).finally(() => loading.delete(id));
    loading.set(id, load);
    await load;
  }

  async function startThread({ cwd, model, mode, preview, name }: NewThread) {
    const { thread } = await core.request('thread/start', {
      cwd,
      model,
      developerInstructions: core.get().status?.instructions || undefined,
      ...threadPolicy(mode),
      dynamicTools: core.tools.map(({ name, description, inputSchema }) => ({
        type: 'function',
        name,
        description,
        inputSchema,
      })),
    });
    live.add(thread.id);
    core.patchThread(thread.id, { loaded: true, cwd });
    const row = { id: thread.id, name: name ?? null, preview, cwd, updatedAt: nowInSeconds() };
    setThreads([row, ...core.get().threads.filter(({ id }) => id !== row.id)]);
    return thread.id;
  }

  async function nameThread(threadId: string, name: string) {
    await core.request('thread/name/set', { threadId, name });
    patchSummary(threadId, { name });
  }

  function markRead(id: string) {
    if (core.thread(id).unread) core.patchThread(id, { unread: false });
    core.emit('threadSeen', id);
  }

  async function openThread(id: string) {
    core.patch({ activeId: id, attachments: [], skillHint: null });
    core.patchThread(id, { loadError: null });
    markRead(id);
    try {
      await loadThread(id);
    } catch (error) {
      const loadError = `打开会话失败：${errorText(error)}`;
      core.patchThread(id, { loadError });
      return showToast(loadError);
    }
    const cwd = threadSummary(core.get(), id)?.cwd ?? '';
    if (core.get().activeId === id && isValidFolder(cwd)) core.patch({ draftCwd: folderForm(cwd) });
  }

  async function discard(method: 'thread/archive' | 'thread/delete', threadId: string) {
    await core.request(method, { threadId });
    const { threads, threadStates, activeId } = core.get();
    live.delete(threadId);
    core.patch({
      threads: threads.filter(({ id }) => id !== threadId),
      threadStates: without(threadStates, threadId),
      activeId: activeId === threadId ? null : activeId,
    });
    core.mergeProjects();
  }

  function unloaded({ threadId }: { threadId: string }) {
    live.delete(threadId);
    core.dismissDesktopStop(threadId);
  }

  core.agent.on('thread/archived', unloaded);
  core.agent.on('thread/deleted', unloaded);
  core.agent.on('thread/closed', unloaded);
  core.agent.on('thread/status/changed', (change) => change.status.type === 'notLoaded' && unloaded(change));
  core.agent.on('thread/name/updated', ({ threadId, threadName, name }) =>
    patchSummary(threadId, { name: threadName ?? name ?? null }),
  );

  core.on('opened', () =>
    core.untilClosing(
      onAttentionChange(() => {
        const { activeId } = core.get();
        if (activeId !== null && windowIsWatched()) markRead(activeId);
      }),
    ),
  );
  core.on('connected', () => {
    // It may have been clicked while the agent was down.
    const { activeId } = core.get();
    if (activeId !== null && !core.thread(activeId).loaded) void openThread(activeId);
  });
  core.on('disconnected', () => live.clear());
  core.on('turnCompleted', (threadId) => {
    patchSummary(threadId, { updatedAt: nowInSeconds() });
    listThreads().catch(() => {}); // The row was just brought up to date by hand.
  });

  return {
    listThreads,
    loadThread,
    startThread,
    nameThread,
    openThread,
    markRead,
    async makeLive(id) {
      await loadThread(id);
      if (!live.has(id)) await resume(id);
    },
    markNotLive: (id) => void live.delete(id),
    newChat: (folder = core.get().draftCwd) =>
      core.patch({ activeId: null, attachments: [], skillHint: null, draftCwd: folder }),
    rename: (id, name) => nameThread(id, name).catch(toastFailure('改名没成功')),
    archive: (id) => discard('thread/archive', id).catch(toastError),
    remove: (id) => discard('thread/delete', id).catch(toastError),
    busyOthers: (id) =>
      Object.entries(core.get().threadStates).filter(([other, { busy }]) => busy && other !== id).length,
    isLookingAt: (id) =>
      (core.get().activeId === id && windowIsWatched()) || core.get().watchedThreads.includes(id),
  };
}
