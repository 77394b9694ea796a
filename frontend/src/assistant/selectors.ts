// Facts read from a snapshot.
import { baseName } from '../lib/paths';
import { clip } from '../lib/text';
import { folderForm, isValidFolder } from './folders';
import type { ThreadSummary } from './protocol';
import { EMPTY_THREAD, type AssistantState, type ThreadState } from './state';

const TITLE_LENGTH = 28;
const USUAL_EFFORTS = ['low', 'medium', 'high', 'xhigh'];

export const threadState = (state: AssistantState, id: string | null): ThreadState =>
  (id !== null && state.threadStates[id]) || EMPTY_THREAD;

export const threadSummary = (state: AssistantState, id: string | null) =>
  state.threads.find((thread) => thread.id === id);

export function threadTitle(thread: ThreadSummary | undefined): string {
  const firstLine = thread?.preview.trim().split('\n', 1)[0] ?? '';
  return thread?.name || clip(firstLine, TITLE_LENGTH) || '新聊天';
}

export const defaultFolder = (state: AssistantState) => folderForm(state.status?.default_cwd ?? '');

/** The folder that a thread works in; for null, the one that a new chat will use. */
export function folderOf(state: AssistantState, threadId: string | null): string {
  const folder =
    threadId === null
      ? state.draftCwd
      : (threadSummary(state, threadId)?.cwd ?? threadState(state, threadId).cwd ?? '');
  return isValidFolder(folder) ? folderForm(folder) : defaultFolder(state);
}

export const folderName = (state: AssistantState, folder: string) =>
  folderForm(folder) === defaultFolder(state) ? '默认工作区' : baseName(folder);

export const effortsOf = (state: AssistantState, model: string) =>
  state.effortOptions[model] ?? USUAL_EFFORTS;
