// Offering an expert for what is being typed. This belongs to a composer, so each window has its own.
import type { AssistantState } from './state';
import type { Skill } from '../bridge';
import type { Store } from '../lib/store';

const MIN_TEXT_LENGTH = 4;
const NEW_CHAT = '__new__';

/** The expert with most triggers in the text; of equals, the first. */
function bestMatch(skills: Skill[], typed: string): Skill | undefined {
  const text = typed.trim().toLowerCase();
  if (text.length < MIN_TEXT_LENGTH) return undefined;
  const hits = skills.map(
    ({ triggers }) => triggers.filter((word) => word.trim() && text.includes(word.toLowerCase())).length,
  );
  return skills[hits.indexOf(Math.max(1, ...hits))];
}

export function createSkillHints(store: Store<AssistantState>) {
  const declined = new Map<string, string[]>();
  const declinedIn = (threadId: string | null) => declined.get(threadId ?? NEW_CHAT) ?? [];
  const decline = (threadId: string | null, slugs: string[]) =>
    declined.set(threadId ?? NEW_CHAT, [...declinedIn(threadId), ...slugs]);

  return {
    refreshSkillHint(text: string) {
      const { skills, skillHint, activeId } = store.get();
      if (skillHint?.decision === 'use') return;
      const offerable = skills.filter(({ slug }) => !declinedIn(activeId).includes(slug));
      const skill = bestMatch(offerable, text);
      if (skill !== skillHint?.skill) store.patch({ skillHint: skill ? { skill, decision: null } : null });
    },

    decideSkill(decision: 'use' | 'skip') {
      const { skillHint, activeId } = store.get();
      if (!skillHint) return;
      if (decision === 'skip') decline(activeId, [skillHint.skill.slug]);
      store.patch({ skillHint: decision === 'use' ? { ...skillHint, decision } : null });
    },

    /** A thread needs its expert's method only once, and keeps what was declined before it had an id. */
    noteSent(threadId: string, skill: Skill | null, wasNewChat: boolean) {
      if (skill) decline(threadId, [skill.slug]);
      if (!wasNewChat) return;
      decline(threadId, declinedIn(null));
      declined.delete(NEW_CHAT);
    },
  };
}
