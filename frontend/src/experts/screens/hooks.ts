import { useMemo } from 'react';
import { useAssistant } from '../../assistant/context';
import { expertsOfThread, findSkill, isExpertOfThread, shownExperts } from '../state';

const useSkills = () => useAssistant((state) => state.skills);
const useSkillUse = () => useAssistant((state) => state.skillUse);

export const useShownExperts = () => shownExperts(useSkills());

export const useExpertsOf = (threadId: string) =>
  expertsOfThread({ skills: useSkills(), skillUse: useSkillUse() }, threadId);

/** The threads that the sidebar lists, and the expert by which they are filtered, if any. */
export function useFilteredThreads() {
  const all = useAssistant((state) => state.threads);
  const expert = useAssistant((state) => findSkill(state, state.expertFilter));
  const skillUse = useSkillUse();
  const threads = useMemo(
    () => (expert ? all.filter(({ id }) => isExpertOfThread(expert, skillUse, id)) : all),
    [all, expert, skillUse],
  );
  return { expert, threads };
}
