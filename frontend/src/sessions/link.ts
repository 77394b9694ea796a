// A session window's line to the main window: greeting it, calling it, and knowing whether it answers.
import { onAttentionChange, windowIsWatched } from '../lib/attention';
import { createStore } from '../lib/store';
import { MINUTE, SECOND } from '../lib/time';
import { sessionLabel } from './id';
import { windowEvents, type SessionReply, type SessionState } from './protocol';

const MAIN = 'main';
const GREETING_INTERVAL = SECOND;
const GREETINGS_BEFORE_LOST = 20;
const CALL_TIMEOUT = MINUTE;

export interface LinkStatus {
  state: 'connecting' | 'ready' | 'missing' | 'lost';
  message: string | null;
}

export type Link = ReturnType<typeof createLink>;

export function createLink(tid: string, onState: (state: SessionState) => void) {
  const address = { label: sessionLabel(tid), tid };
  const status = createStore<LinkStatus>({ state: 'connecting', message: null });
  const awaited = new Map<number, (reply: SessionReply) => void>();
  let lastCallId = 0;
  let greetingTimer: ReturnType<typeof setTimeout> | undefined;

  function call(method: string, args: unknown[] = []): Promise<unknown> {
    const id = ++lastCallId;
    const { promise, resolve, reject } = Promise.withResolvers();
    const timer = setTimeout(() => reject(new Error('主界面没有响应，稍后再试')), CALL_TIMEOUT);
    awaited.set(id, ({ ok, value, error }) =>
      ok ? resolve(value) : reject(new Error(error || '主界面没办成')),
    );
    windowEvents.sessionCall.emitTo(MAIN, { ...address, id, method, args }).catch(reject);
    return promise.finally(() => {
      clearTimeout(timer);
      awaited.delete(id);
    });
  }

  /** Goes on until a state arrives. */
  function greet(count = 1) {
    if (count === GREETINGS_BEFORE_LOST) {
      status.set({ state: 'lost', message: '主界面没有响应。点「主界面」看看它是不是在登录页、或者卡住了' });
    }
    clearTimeout(greetingTimer);
    greetingTimer = setTimeout(greet, GREETING_INTERVAL, count + 1);
    windowEvents.sessionHello.emitTo(MAIN, address).catch(() => {});
  }

  function reportWatching() {
    if (status.get().state !== 'ready') return;
    const watching = windowIsWatched();
    windowEvents.sessionWatch.emitTo(MAIN, { ...address, watching }).catch(() => {});
    if (watching) call('markRead').catch(() => {});
  }

  function take(state: SessionState) {
    onState(state);
    // A mere difference was meant for the page that this window held before a reload.
    if (state.missing === undefined) return;
    clearTimeout(greetingTimer);
    status.set({ state: state.missing === null ? 'ready' : 'missing', message: state.missing });
    reportWatching();
  }

  return {
    status,
    call,
    retry() {
      status.set({ state: 'connecting', message: null });
      greet();
    },
    /** Answers the function that ends it. */
    start(): () => void {
      const unwatch = onAttentionChange(reportWatching);
      const listening = Promise.all([
        windowEvents.sessionState.listen(take),
        windowEvents.sessionReply.listen((reply) => awaited.get(reply.id)?.(reply)),
        windowEvents.sessionHostReady.listen(() => greet()),
      ]);
      void listening.then(() => greet());
      return () => {
        unwatch();
        void listening.then((unlistens) => {
          clearTimeout(greetingTimer);
          unlistens.forEach((unlisten) => unlisten());
        });
      };
    },
  };
}
