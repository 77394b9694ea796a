// The life of the cards on which the user confirms that a thread is saved as an expert.
import type { Core } from '../../assistant/core';
import type { Skill } from '../../bridge';
import { asRecord, asText, oneOf } from '../../lib/json';
import { showToast } from '../../lib/toast';
import { CARD_ACTIONS, expertName, findSkill, isOwn, type ExpertCard } from '../state';
import { EXPERT_GONE, WAIT_FOR_TURN } from '../texts';

export interface ExpertCardOperations {
  /** Makes the card of a call from an earlier run of the program. */
  restoreExpertCard(callId: string, threadId: string, args: unknown): void;
  confirmExpertCard(callId: string): void;
  dismissExpertCard(callId: string): void;
}

/** The user's own expert that the model means, by slug, name or title. */
export function namedExpert(skills: Skill[], given: unknown): Skill | undefined {
  const wanted = asText(given).trim();
  const having = (textOf: (skill: Skill) => string) =>
    skills.find((skill) => isOwn(skill) && wanted !== '' && textOf(skill).trim() === wanted);
  return having(({ slug }) => slug) ?? having(expertName) ?? having(({ title }) => title);
}

export const proposedCard = (
  call: Pick<ExpertCard, 'callId' | 'threadId' | 'action'>,
  target: Skill | undefined,
): ExpertCard => ({
  ...call,
  slug: target?.slug ?? null,
  name: target ? expertName(target) : null,
  state: call.action === 'update' && !target ? 'dismissed' : 'pending',
  error: null,
});

export function putCard(core: Core, keys: string[], card: ExpertCard) {
  core.patch({
    expertCards: { ...core.get().expertCards, ...Object.fromEntries(keys.map((key) => [key, card])) },
  });
}

export function createCards(core: Core): ExpertCardOperations {
  function change(before: ExpertCard, fields: Partial<ExpertCard>) {
    const cards = core.get().expertCards;
    const keys = Object.keys(cards).filter((key) => cards[key]?.callId === before.callId);
    const card = { ...before, ...fields };
    putCard(core, keys, card);
    const { state, name, slug } = card;
    if (state !== 'done' && state !== 'dismissed') return;
    for (const key of keys) core.logCard(key, { state, taskId: null, name, slug: slug ?? undefined });
  }

  async function confirm(card: ExpertCard) {
    if (core.get().distilling !== null) return showToast('正在存另一位专家，等它做完再点');
    if (core.thread(card.threadId).busy) return showToast(WAIT_FOR_TURN);
    if (card.action === 'update' && !findSkill(core.get(), card.slug)) {
      showToast(EXPERT_GONE);
      return change(card, { state: 'dismissed' });
    }
    change(card, { state: 'running', error: null });
    const saved = await core.distillThread(card.threadId, { update: card.slug });
    if (saved) change(card, { state: 'done', slug: saved.slug, name: expertName(saved), error: null });
    else change(card, { state: 'pending', error: core.get().distillError?.message ?? null });
  }

  function restoreExpertCard(callId: string, threadId: string, given: unknown) {
    const { skills, skillsReady, tasksReady, expertCards } = core.get();
    const args = asRecord(given);
    const action = oneOf(CARD_ACTIONS, args.action);
    if (!action || !skillsReady || !tasksReady || expertCards[callId]) return;
    const target = action === 'update' ? namedExpert(skills, args.expert) : undefined;
    const card = proposedCard({ callId, threadId, action }, target);
    const { state, name, slug = card.slug } = core.loggedCard(callId) ?? card;
    putCard(core, [callId], { ...card, state, name, slug });
  }

  /** A second press, perhaps from another window, finds the card no longer pending and does nothing. */
  const whilePending = (act: (card: ExpertCard) => unknown) => (callId: string) => {
    const card = core.get().expertCards[callId];
    if (card?.state === 'pending') act(card);
  };

  return {
    restoreExpertCard,
    confirmExpertCard: whilePending(confirm),
    dismissExpertCard: whilePending((card) => change(card, { state: 'dismissed', error: null })),
  };
}
