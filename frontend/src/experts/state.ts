// The experts' share of the assistant's snapshot.
import type { Skill } from '../bridge';

export interface ExpertState {
  skills: Skill[];
  /** Thread id → slugs of the experts used in it. */
  skillUse: Record<string, string[]>;
  /** The expert offered for the composer's text, or chosen for it. */
  skillHint: { skill: Skill; decision: 'use' | null } | null;
}

export const initialExpertState: ExpertState = { skills: [], skillUse: {}, skillHint: null };

export const expertName = (skill: Skill) => skill.name.trim() || skill.title;

export const expertsOfThread = (state: Pick<ExpertState, 'skills' | 'skillUse'>, threadId: string) =>
  state.skills.filter(
    (skill) => skill.source_thread === threadId || state.skillUse[threadId]?.includes(skill.slug),
  );

export const expertSavedFrom = (skills: Skill[], threadId: string) =>
  skills.find((skill) => !skill.origin && skill.source_thread === threadId);
