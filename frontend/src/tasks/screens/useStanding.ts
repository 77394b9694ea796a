import { useAssistant } from '../../assistant/context';
import { MINUTE } from '../../lib/time';
import { useNow } from '../../lib/useNow';
import { standingOf, type Standing } from '../standing';
import type { Task } from '../task';

/** Follows the clock too, since "明天" becomes "今天". */
export function useStanding(task: Task): Standing {
  const tasksOn = useAssistant((state) => state.tasksOn);
  return standingOf(task, tasksOn, useNow(MINUTE));
}
