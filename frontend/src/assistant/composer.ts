// The composer's choices and its send button. A session window runs this too, on its own snapshot.
import { createSkillHints } from './skillHints';
import type { Store } from '../lib/store';
import { toastError } from '../lib/toast';
import { chooseEffort } from './models';
import { defaultFolder, effortsOf } from './selectors';
import type { AssistantState } from './state';
import type { ComposerOperations, TurnOperations } from './store';

export type Choices = Pick<AssistantState, 'model' | 'effort' | 'mode'>;

export function createComposer(
  store: Store<AssistantState> & TurnOperations,
  remember: (choices: Choices) => void,
): ComposerOperations {
  /** A second message typed before the new chat has its thread must join that thread. */
  let startingThread: Promise<string | null> | null = null;
  const hints = createSkillHints(store);

  function choose(choices: Partial<Choices>) {
    store.patch(choices);
    const { model, effort, mode } = store.get();
    remember({ model, effort, mode });
  }

  function putBack(text: string, { attachments, skillHint }: AssistantState) {
    const now = store.get();
    store.patch({
      draft: [text, now.draft].filter(Boolean).join('\n'),
      attachments: [...attachments, ...now.attachments],
      skillHint,
    });
  }

  async function send(text: string) {
    const sent = store.get();
    const { attachments, skillHint, model, effort, mode } = sent;
    if (sent.phase !== 'ready' || (!text.trim() && attachments.length === 0)) return;
    store.patch({ draft: '', attachments: [], skillHint: null });

    const threadId = sent.activeId ?? (startingThread && (await startingThread));
    const skill = skillHint?.decision === 'use' ? skillHint.skill : null;
    const cwd = sent.draftCwd || defaultFolder(sent);
    const shown = Promise.withResolvers<string | null>();
    if (threadId === null) startingThread = shown.promise.finally(() => (startingThread = null));

    const sending = store
      .sendTo({ threadId, text: text.trim(), attachments, skill, cwd, model, effort, mode }, shown.resolve)
      .catch(async (error) => {
        shown.resolve(null);
        if ((await shown.promise) !== null) return; // The thread holds the message and the error.
        putBack(text, sent);
        toastError(error);
      });
    const shownIn = await shown.promise;
    if (shownIn !== null) hints.noteSent(shownIn, skill, threadId === null);
    if (threadId === null && store.get().activeId === null) store.patch({ activeId: shownIn });
    await sending;
  }

  return {
    send,
    async interrupt() {
      const { activeId } = store.get();
      if (activeId !== null) await store.interruptThread(activeId);
    },
    setDraft(draft) {
      store.patch({ draft });
      hints.refreshSkillHint(draft);
    },
    decideSkill: hints.decideSkill,
    setDraftCwd: (draftCwd) => store.patch({ draftCwd }),
    setModel: (model) =>
      choose({ model, effort: chooseEffort(effortsOf(store.get(), model), store.get().effort) }),
    setEffort: (effort) => choose({ effort }),
    setMode: (mode) => choose({ mode }),
  };
}
