// What the task editor is opened with.
import { textsOf } from '../assistant/items';
import { DEFAULT_MODE } from '../assistant/modes';
import { readScheduledPrompt } from '../assistant/scheduledPrompt';
import { folderOf, threadState, threadSummary, threadTitle } from '../assistant/selectors';
import type { AssistantState } from '../assistant/state';
import type { Skill } from '../bridge';
import { expertName, expertSavedFrom } from '../experts/state';
import { pick } from '../lib/records';
import { firstCharacters } from '../lib/text';
import { MAX_NAME_LENGTH, type Task, type TaskDraft, type TaskSettings } from './task';

export const DEFAULT_TIME = '09:00';

export const taskName = (text: string) => firstCharacters(text.trim(), MAX_NAME_LENGTH);

export const blankDraft = (state: AssistantState): TaskDraft => ({
  name: '',
  prompt: '',
  schedule: { type: 'daily', times: [DEFAULT_TIME] },
  mode: 'thread',
  threadId: null,
  cwd: folderOf(state, null),
  expert: null,
  approval: DEFAULT_MODE,
  model: state.model,
  effort: state.effort,
  source: 'manual',
});

export function draftFromThread(state: AssistantState, threadId: string): TaskDraft {
  const summary = threadSummary(state, threadId);
  const first = threadState(state, threadId).items.find((item) => item.type === 'userMessage');
  // The list's preview is that same message, for a thread that has not been opened.
  const text = first ? textsOf(first.content).join('\n') : (summary?.preview ?? '');
  return {
    ...blankDraft(state),
    name: taskName(threadTitle(summary).replace(/…$/, '')),
    prompt: (readScheduledPrompt(text)?.body ?? text).trim(),
    threadId,
    cwd: folderOf(state, threadId),
    expert: expertSavedFrom(state.skills, threadId)?.slug ?? null,
    source: 'thread',
  };
}

export const draftFromExpert = (state: AssistantState, skill: Skill): TaskDraft => ({
  ...blankDraft(state),
  name: taskName(expertName(skill)),
  expert: skill.slug,
  source: 'expert',
});

export const settingsOf = (from: TaskSettings): TaskSettings =>
  pick(from, [
    'name',
    'prompt',
    'schedule',
    'mode',
    'threadId',
    'cwd',
    'expert',
    'approval',
    'model',
    'effort',
    'source',
  ]);

export const draftFromTask = (task: Task): TaskDraft => ({ ...settingsOf(task), taskId: task.id });
