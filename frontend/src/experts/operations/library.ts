// The list of experts, which threads used them, and starting a conversation with one.
import type { Core } from '../../assistant/core';
import type { Item } from '../../assistant/items';
import { native, type Skill } from '../../bridge';
import { findSkill } from '../state';

export interface LibraryOperations {
  /** Settles once the list is there; the usage follows. */
  loadSkills(): Promise<void>;
  startWithSkill(skill: Skill): void;
  /** Starts with the expert and filters the threads by it. Picking it again only ends the filter. */
  pickExpert(skill: Skill): void;
  setExpertFilter(slug: string | null): void;
}

const METHOD_PATH = /skills[\\/]+([A-Za-z0-9_-][A-Za-z0-9._-]*)[\\/]+SKILL\.md/g;

/** A method is used when it is sent with a message, or when the agent goes and reads it. */
function slugsUsedBy(item: Item): string[] {
  if (item.type === 'userMessage')
    return item.content.flatMap((part) => (part.type === 'skill' ? part.name : []));
  if (item.type !== 'commandExecution') return [];
  return [...item.command.matchAll(METHOD_PATH)].flatMap(([, slug]) => slug ?? []);
}

export function createLibrary(core: Core): LibraryOperations {
  let newestList: Promise<Skill[]> = Promise.resolve([]);

  function noteUse(uses: Record<string, string[]>) {
    const state = core.get();
    const grown = Object.entries(uses).flatMap(([threadId, slugs]) => {
      const known = state.skillUse[threadId] ?? [];
      const all = [...new Set([...known, ...slugs.filter((slug) => findSkill(state, slug))])];
      return all.length > known.length ? [[threadId, all] as const] : [];
    });
    if (grown.length > 0) core.patch({ skillUse: { ...state.skillUse, ...Object.fromEntries(grown) } });
  }

  function takeList(skills: Skill[]) {
    const { skillHint, expertFilter } = core.get();
    const hinted = skillHint && findSkill({ skills }, skillHint.skill.slug);
    core.patch({
      skills,
      skillsReady: true,
      skillHint: hinted ? { ...skillHint, skill: hinted } : null,
      expertFilter: findSkill({ skills }, expertFilter)?.slug ?? null,
    });
  }

  async function loadSkills() {
    const list = (newestList = native.assistantSkillList().catch(() => []));
    const skills = await list;
    // Answers may overtake one another, and an older list must not bring a deleted expert back.
    if (list !== newestList) return void (await newestList);
    takeList(skills);
    if (skills.length > 0)
      native.assistantSkillUsage(skills.map(({ slug }) => slug)).then(noteUse, console.warn);
  }

  function startWithSkill(skill: Skill) {
    core.newChat();
    core.patch({ skillHint: { skill, decision: 'use' } });
  }

  // Before the agent is up: a scheduled run that is caught up at once needs its expert.
  core.on('opened', () => void loadSkills());
  core.on('connected', () => void native.assistantExpertsSync().catch(console.warn).then(loadSkills));
  core.on('itemSeen', (threadId, item) => noteUse({ [threadId]: slugsUsedBy(item) }));
  core.on('messageSent', (threadId, { skill }) => noteUse({ [threadId]: skill ? [skill.slug] : [] }));

  return {
    loadSkills,
    startWithSkill,
    pickExpert(skill) {
      const again = core.get().expertFilter === skill.slug;
      if (!again) startWithSkill(skill);
      core.patch({ expertFilter: again ? null : skill.slug });
    },
    setExpertFilter: (expertFilter) => core.patch({ expertFilter }),
  };
}
