// The experts' share of the assistant's snapshot.
import type { Skill } from '../bridge';

export const CARD_ACTIONS = ['create', 'update'] as const;

/** The model's proposal to save the thread as an expert. Nothing comes of it until the user confirms. */
export interface ExpertCard {
  callId: string;
  threadId: string;
  action: (typeof CARD_ACTIONS)[number];
  /** Of the expert to update, or the one that was saved. */
  slug: string | null;
  name: string | null;
  state: 'pending' | 'running' | 'done' | 'dismissed';
  /** Why the last attempt failed. */
  error: string | null;
}

export type ExpertWork = 'avatar' | 'recast' | 'submit';

export interface ExpertState {
  skills: Skill[];
  /** The library has been read. */
  skillsReady: boolean;
  /** Thread id → slugs of the experts used in it. */
  skillUse: Record<string, string[]>;
  /** The expert offered for the composer's text, or chosen for it. */
  skillHint: { skill: Skill; decision: 'use' | null } | null;
  /** The id of the thread that is being distilled, and how much the model has written. */
  distilling: string | null;
  distillChars: number;
  distillError: { threadId: string; message: string } | null;
  /** Slug → the slow thing that is being done to that expert. */
  expertWork: Record<string, ExpertWork>;
  /** By tool-call id, and by the id of the call's item where that differs. */
  expertCards: Record<string, ExpertCard>;
  /** The sidebar lists only the threads that used the expert with this slug. */
  expertFilter: string | null;
  /** The slug of the expert whose share dialog is open. */
  shareFor: string | null;
  importOpen: boolean;
}

export const initialExpertState: ExpertState = {
  skills: [],
  skillsReady: false,
  skillUse: {},
  skillHint: null,
  distilling: null,
  distillChars: 0,
  distillError: null,
  expertWork: {},
  expertCards: {},
  expertFilter: null,
  shareFor: null,
  importOpen: false,
};

export const expertName = (skill: Pick<Skill, 'name' | 'title'>) => skill.name.trim() || skill.title;

/** The title, unless it already stands in for the name. */
export const expertRole = (skill: Pick<Skill, 'name' | 'title'>) => (skill.name.trim() ? skill.title : '');

export const isOwn = (skill: Skill) => skill.origin !== 'system';

export const isSharedNow = (skill: Skill) =>
  skill.share_code !== '' && Date.parse(skill.share_expires) > Date.now();

export const findSkill = ({ skills }: Pick<ExpertState, 'skills'>, slug: string | null) =>
  skills.find((skill) => skill.slug === slug);

/** The recommended experts give way as soon as the user has one of their own. */
export function shownExperts(skills: Skill[]) {
  const own = skills.filter(isOwn);
  return { experts: own.length > 0 ? own : skills, recommended: own.length === 0 && skills.length > 0 };
}

export const isExpertOfThread = (skill: Skill, skillUse: ExpertState['skillUse'], threadId: string) =>
  skill.source_thread === threadId || (skillUse[threadId]?.includes(skill.slug) ?? false);

export const expertsOfThread = (state: Pick<ExpertState, 'skills' | 'skillUse'>, threadId: string) =>
  state.skills.filter((skill) => isExpertOfThread(skill, state.skillUse, threadId));

export const expertSavedFrom = (skills: Skill[], threadId: string) =>
  skills.find((skill) => !skill.origin && skill.source_thread === threadId);

/** A slug may be any word, "constructor" too. */
export const workOn = ({ expertWork }: ExpertState, slug: string) =>
  Object.hasOwn(expertWork, slug) ? expertWork[slug] : undefined;

// The store keeps this slice in its snapshot.
declare module '../assistant/state' {
  interface AssistantState extends ExpertState {}
}
