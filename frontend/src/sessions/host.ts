// The main window's side of the session windows: it keeps each one up to date and serves its calls.
import type { Core } from '../assistant/core';
import { threadSummary } from '../assistant/selectors';
import { events } from '../bridge';
import { errorText } from '../lib/errors';
import { sessionCalls } from './calls';
import { sessionLabel } from './id';
import { createMirror, type Mirror } from './mirror';
import { windowEvents, type SessionAddress, type SessionCall, type SessionState } from './protocol';

const SIGNED_OUT = '主界面已经退出登录了。到主界面重新登录以后，再从这里打开。';

interface Session extends SessionAddress {
  mirror: Mirror;
  watching: boolean;
  loading: boolean;
  /** It has been told why its thread cannot be shown, and gets no more until it greets again. */
  missing: boolean;
}

/** The window may have closed meanwhile. */
const send = (label: string, state: SessionState) =>
  void windowEvents.sessionState.emitTo(label, state).catch(() => {});

export function hostSessionWindows(core: Core) {
  const sessions = new Map<string, Session>();
  let signedIn = false;
  let pushScheduled = false;

  async function load(session: Session) {
    session.loading = true;
    try {
      await core.loadThread(session.tid);
    } catch (error) {
      // A restart of the agent says nothing about the thread; it is loaded once the agent is back.
      if (core.get().phase !== 'ready' || sessions.get(session.label) !== session) return;
      const listed = threadSummary(core.get(), session.tid) !== undefined;
      session.missing = true;
      send(session.label, {
        missing: listed ? `这个会话现在打不开：${errorText(error)}` : '这个会话已经删除或归档了',
      });
    } finally {
      session.loading = false;
    }
  }

  function push() {
    pushScheduled = false;
    for (const session of sessions.values()) {
      if (session.missing) continue;
      if (core.get().phase === 'ready' && !core.thread(session.tid).loaded && !session.loading)
        void load(session);
      const changes = session.mirror.changes();
      if (changes) send(session.label, changes);
    }
  }

  function schedulePush() {
    if (pushScheduled || sessions.size === 0) return;
    pushScheduled = true;
    // Not a timer: those are slowed down while the main window is hidden.
    queueMicrotask(push);
  }

  const publishWatching = () =>
    core.patch({
      watchedThreads: [...sessions.values()].filter(({ watching }) => watching).map(({ tid }) => tid),
    });

  function greet({ label, tid }: SessionAddress) {
    if (label !== sessionLabel(tid)) return;
    if (!signedIn) return send(label, { missing: SIGNED_OUT });
    sessions.set(label, {
      label,
      tid,
      mirror: createMirror(core, tid),
      watching: false,
      loading: false,
      missing: false,
    });
    schedulePush();
  }

  async function carryOut({ label, tid, method, args }: SessionCall): Promise<unknown> {
    if (!signedIn) throw new Error(SIGNED_OUT);
    if (sessions.get(label)?.tid !== tid) throw new Error('这个会话窗口还没连上主界面，稍等一下再试');
    const calls: Record<string, (...args: never[]) => unknown> = sessionCalls(core, tid);
    if (!Object.hasOwn(calls, method)) throw new Error(`主界面不认识这个操作：${method}`);
    return calls[method]?.(...(args as never[]));
  }

  async function serve(call: SessionCall) {
    const outcome = await carryOut(call).then(
      (value) => ({ ok: true, value }),
      (error) => ({ ok: false, error: errorText(error) }),
    );
    await windowEvents.sessionReply.emitTo(call.label, { id: call.id, ...outcome }).catch(() => {});
  }

  // Never ended: after a sign-out, greetings and calls still need their answer.
  const listen = () =>
    Promise.all([
      windowEvents.sessionHello.listen(greet),
      windowEvents.sessionCall.listen(serve),
      windowEvents.sessionWatch.listen(({ label, watching }) => {
        const session = sessions.get(label);
        if (session) session.watching = watching;
        publishWatching();
      }),
      events.sessionClosed.listen((label) => sessions.delete(label) && publishWatching()),
    ]);
  let listening: Promise<unknown> | undefined;

  core.subscribe(schedulePush);
  core.on('itemStreamed', (threadId, item) => {
    sessions.get(sessionLabel(threadId))?.mirror.noteStreamed(item);
    schedulePush();
  });
  core.on('opened', async () => {
    signedIn = true;
    await (listening ??= listen());
    await windowEvents.sessionHostReady.emit(null);
  });
  core.on('closing', () => {
    signedIn = false;
    for (const label of sessions.keys()) send(label, { missing: SIGNED_OUT });
    sessions.clear();
    publishWatching();
  });
}
