// The life of the cards on which the user confirms what the model proposed.
import type { Core } from '../assistant/core';
import type { AssistantState } from '../assistant/state';
import { asRecord, asText, oneOf } from '../lib/json';
import { showToast } from '../lib/toast';
import { proposedDraft } from './proposal';
import { CARD_ACTIONS, findTask, type TaskCard, type TaskCardOperations } from './state';
import type { TaskDraft } from './task';
import type { CardOutcome } from './taskFile';

export const TASK_GONE = '这个定时任务已经删了';

export function putCard(core: Core, keys: string[], card: TaskCard) {
  core.patch({
    taskCards: { ...core.get().taskCards, ...Object.fromEntries(keys.map((key) => [key, card])) },
  });
}

export function settleCard(core: Core, callId: string, outcome: CardOutcome) {
  for (const [key, card] of Object.entries(core.get().taskCards)) {
    if (card.callId !== callId) continue;
    putCard(core, [key], { ...card, ...outcome });
    core.logCard(key, outcome);
  }
}

/** What confirming would do now: a change is laid over the task as it has become since the call. */
export function currentDraft(state: AssistantState, card: TaskCard): TaskDraft | null {
  if (card.action !== 'update' || card.state !== 'pending' || !findTask(state, card.taskId))
    return card.draft;
  const draft = proposedDraft(state, card);
  return typeof draft === 'string' ? card.draft : draft;
}

export function createCardOperations(core: Core): TaskCardOperations {
  function confirm(card: TaskCard) {
    const { callId, action, draft, name } = card;
    if (action === 'create') return draft && core.createTask(draft);

    const task = findTask(core.get(), card.taskId);
    if (!task) {
      showToast(TASK_GONE);
      settleCard(core, callId, { state: 'done', taskId: null, name });
    } else if (action === 'update') {
      const changed = proposedDraft(core.get(), card);
      if (typeof changed === 'string') showToast(changed);
      else core.updateTask(task.id, changed);
    } else if (core.deleteTask(task.id) === null) {
      settleCard(core, callId, { state: 'done', taskId: task.id, name });
    }
  }

  function restoreCard(callId: string, threadId: string, given: unknown) {
    const state = core.get();
    const args = asRecord(given);
    const action = oneOf(CARD_ACTIONS, args.action);
    if (!action || !state.tasksReady || state.taskCards[callId]) return;

    const target = action === 'create' ? undefined : findTask(state, args.task_id);
    const proposal = { callId, threadId, args, taskId: target?.id ?? null };
    const proposed = action === 'delete' ? '' : proposedDraft(state, proposal);
    const draft = typeof proposed === 'string' ? null : proposed;
    const stillPossible = { create: draft, update: target && draft, delete: target }[action];
    const name = draft?.name ?? target?.name ?? (asText(args.name) || null);

    const created = state.tasks.find((task) => task.sourceCall === callId);
    const outcome: CardOutcome | undefined =
      core.loggedCard(callId) ?? (created && { state: 'done', taskId: created.id, name: created.name });
    putCard(core, [callId], {
      ...proposal,
      action,
      draft,
      name,
      state: stillPossible ? 'pending' : 'dismissed',
      ...outcome,
    });
  }

  /** A second press, perhaps from another window, finds the card settled and does nothing. */
  const whilePending = (act: (card: TaskCard) => unknown) => (callId: string) => {
    const card = core.get().taskCards[callId];
    if (card?.state === 'pending') act(card);
  };

  return {
    restoreCard,
    confirmCard: whilePending(confirm),
    dismissCard: whilePending(({ callId, taskId, name }) =>
      settleCard(core, callId, { state: 'dismissed', taskId, name }),
    ),
    editCard: whilePending((card) => core.openTaskEditor(currentDraft(core.get(), card))),
  };
}
