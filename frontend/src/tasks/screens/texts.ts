// Wording that more than one of the task screens uses.
import { threadSummary, threadTitle } from '../../assistant/selectors';
import type { AssistantState } from '../../assistant/state';
import type { TaskSettings } from '../task';

export const NEW_THREAD = { label: '每次新开一个会话', hint: '每次的结果分开放，互不影响' };

/** Null while the task has no thread, or when that is no longer listed. */
export function continuedTitle(state: AssistantState, { threadId }: TaskSettings): string | null {
  const thread = threadSummary(state, threadId);
  return thread ? threadTitle(thread) : null;
}

export const continueHint = (title: string | null) =>
  `${title === null ? '第一次运行时开一个会话，以后都在里面接着做，' : `就在「${title}」里接着做，`}能接上之前的结果`;
