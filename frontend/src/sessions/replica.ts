// The store of a session window. The composer is its own; all else mirrors the main window's store.
import { createAttachments } from '../assistant/attachments';
import { createComposer, type Choices } from '../assistant/composer';
import { APPROVAL_MODES } from '../assistant/modes';
import type { ThreadSummary } from '../assistant/protocol';
import type { AssistantState } from '../assistant/state';
import type { AssistantStore, TurnOperations } from '../assistant/store';
import { createStreams } from '../assistant/streams';
import { native } from '../bridge';
import { asRecord, asText, oneOf } from '../lib/json';
import { readStoredJson, writeStoredJson } from '../lib/storage';
import { createStore } from '../lib/store';
import { toastError } from '../lib/toast';
import { SHOWN_IN_MAIN } from './calls';
import { createLink, type Link } from './link';
import type { SessionState } from './protocol';
import { createThreadCopy } from './threadCopy';

const preferencesKey = (threadId: string) => `zelvik.session.${threadId}.prefs` as const;

function choicesFor(threadId: string, defaults: Choices): Choices {
  const saved = asRecord(readStoredJson(preferencesKey(threadId)));
  return {
    model: asText(saved.model) || defaults.model,
    effort: asText(saved.effort) || defaults.effort,
    mode: oneOf(APPROVAL_MODES, saved.mode) ?? defaults.mode,
  };
}

function createMirroredState(threadId: string, initial: AssistantState) {
  const store = createStore<AssistantState>({ ...initial, activeId: threadId, artifactsOpen: false });
  const streams = createStreams();
  const patchThread = createThreadCopy(streams);
  const host = { othersBusy: 0, threads: [] as ThreadSummary[], summary: null as ThreadSummary | null };
  let hasChoices = false;

  function take({ defaults, globals, scoped, thread, othersBusy, summary }: SessionState) {
    const changes: Partial<AssistantState> = { ...globals, ...scoped };
    if (defaults && !hasChoices) Object.assign(changes, defaults, choicesFor(threadId, defaults));
    hasChoices ||= defaults !== undefined;
    host.othersBusy = othersBusy ?? host.othersBusy;

    if (globals?.threads || summary !== undefined) {
      host.threads = globals?.threads ?? host.threads;
      if (summary !== undefined) host.summary = summary;
      changes.threads = host.summary ? [host.summary, ...host.threads] : host.threads;
    }
    const patched = thread && patchThread(thread);
    if (patched && patched !== store.get().threadStates[threadId])
      changes.threadStates = { [threadId]: patched };
    if (Object.keys(changes).length > 0) store.patch(changes);
  }

  return { store, streams, take, othersBusy: () => host.othersBusy };
}

/** Any operation that `own` lacks is asked of the main window under the same name. */
function forwardingTheRest(
  own: Partial<AssistantStore>,
  forward: (method: string, ...args: unknown[]) => unknown,
) {
  return new Proxy<Record<string | symbol, unknown>>(own, {
    get(operations, name) {
      if (typeof name === 'symbol' || name === 'then') return undefined; // It must not pass for a promise.
      return (operations[name] ??= (...args: unknown[]) => forward(name, ...args));
    },
  }) as unknown as AssistantStore;
}

/** `initial` is the main window's first snapshot, before the host's state arrives. */
export function createReplica(
  threadId: string,
  initial: AssistantState,
): { store: AssistantStore; link: Link } {
  const { store, streams, take, othersBusy } = createMirroredState(threadId, initial);
  const link = createLink(threadId, take);

  async function forward(method: string, ...args: unknown[]) {
    try {
      await link.call(method, args);
      if (SHOWN_IN_MAIN.includes(method)) await native.sessionShowMain();
    } catch (error) {
      toastError(error);
    }
  }

  const turns: TurnOperations = {
    async sendTo(request, onShown) {
      await link.call('sendTo', [request]);
      onShown?.(threadId);
      return threadId;
    },
    interruptThread: () => forward('interruptThread'),
  };

  const own: Partial<AssistantStore> = {
    get: store.get,
    subscribe: store.subscribe,
    streams,
    ...turns,
    ...createComposer({ ...store, ...turns }, (choices) =>
      writeStoredJson(preferencesKey(threadId), choices),
    ),
    ...createAttachments(store),
    busyOthers: othersBusy,
    answer: ({ key }, result) => forward('answer', key, result),
    allowToolForSession: ({ key }) => forward('allowToolForSession', key),
    publishAsk: ({ key }, options) => forward('publishAsk', key, options),
    toggleArtifacts: (open = !store.get().artifactsOpen) => store.patch({ artifactsOpen: open }),
    refreshArtifacts: (_threadId, by) =>
      link.call('refreshArtifacts', [by]).catch(() => []) as Promise<string[]>,
  };
  return { store: forwardingTheRest(own, forward), link };
}
