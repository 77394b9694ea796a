// Everything that a session window may ask of the main window's store. The thread is always the
// window's own, whatever the arguments say.
import type { Core } from '../assistant/core';
import type { SendRequest } from '../assistant/store';
import type { PublishOptions } from '../sites/operations';

export function sessionCalls(core: Core, threadId: string) {
  function question(key: number) {
    const asked = core.thread(threadId).asks.find((ask) => ask.key === key);
    if (!asked) throw new Error('这个确认已经处理过了');
    return asked;
  }

  return {
    init: core.init,
    /** Answers as soon as the message stands in the thread; a later failure is noted there. */
    sendTo: (request: SendRequest) =>
      new Promise<string>((shown, failed) => {
        core.sendTo({ ...request, threadId, origin: 'window' }, shown).catch(failed);
      }),
    interruptThread: () => core.interruptThread(threadId),
    markRead: () => core.markRead(threadId),
    openThread: core.openThread,

    answer: (key: number, result: object) => core.answer(question(key), result),
    allowToolForSession: (key: number) => core.allowToolForSession(question(key)),
    /** Does not wait for the upload, which may outlast a call; the window follows it in the state. */
    publishAsk: (key: number, options: PublishOptions | null) =>
      void core.publishAsk(question(key), options ?? {}),
    dismissDesktopStop: () => core.dismissDesktopStop(threadId),
    restoreDesktop: core.restoreDesktop,

    markArtifactsSeen: () => core.markArtifactsSeen(threadId),
    refreshArtifacts: (by: string | null) => core.refreshArtifacts(threadId, by ?? undefined),

    restoreCard: (callId: string, _threadId: string, args: unknown) =>
      core.restoreCard(callId, threadId, args),
    confirmCard: core.confirmCard,
    dismissCard: core.dismissCard,
    editCard: core.editCard,
    openTaskDetail: core.openTaskDetail,
    openTaskResult: core.openTaskResult,
    openTaskEditor: core.openTaskEditor,

    restoreExpertCard: (callId: string, _threadId: string, args: unknown) =>
      core.restoreExpertCard(callId, threadId, args),
    confirmExpertCard: core.confirmExpertCard,
    dismissExpertCard: core.dismissExpertCard,
    startWithSkill: core.startWithSkill,
  };
}

export type SessionCalls = ReturnType<typeof sessionCalls>;

/** These open something in the main window, which is then brought forward. */
export const SHOWN_IN_MAIN: readonly string[] = [
  'openThread',
  'editCard',
  'openTaskDetail',
  'openTaskResult',
  'openTaskEditor',
  'startWithSkill',
] satisfies (keyof SessionCalls)[];
