// The store's snapshot in the forms that phones are told.
import { artifactsOf, artifactsUnseen } from '../../artifacts/list';
import type { ThreadSummary } from '../../assistant/protocol';
import {
  defaultFolder,
  effortsOf,
  folderName,
  folderOf,
  threadState,
  threadTitle,
} from '../../assistant/selectors';
import type { AssistantState } from '../../assistant/state';
import type { Skill } from '../../bridge';
import { expertName, expertsOfThread } from '../../experts/state';
import { describeSchedule } from '../../tasks/scheduleTexts';
import { standingOf } from '../../tasks/standing';
import type { Task } from '../../tasks/task';
import { head } from './cut';
import { phoneQuestion } from './questions';

const LISTED_THREADS = 300;
const PREVIEW_LENGTH = 160;

export function assistantSummary(state: AssistantState) {
  const { phase, error, model, effort, mode } = state;
  const models = state.models.length > 0 ? state.models : [model];
  const efforts = Object.fromEntries(models.map((name) => [name, effortsOf(state, name)]));
  return { phase, error, model, effort, mode, models, efforts, defaultCwd: defaultFolder(state) };
}

export function phoneThread(state: AssistantState, thread: ThreadSummary) {
  const { id, preview, updatedAt } = thread;
  const { busy, asks, unread } = threadState(state, id);
  const cwd = folderOf(state, id);
  return {
    id,
    title: threadTitle(thread),
    preview: head(preview, PREVIEW_LENGTH),
    cwd,
    project: folderName(state, cwd),
    updatedAt,
    busy,
    waiting: asks.length > 0,
    unread,
    experts: expertsOfThread(state, id).map(({ slug }) => slug),
    task: state.tasks.find((task) => task.threadId === id)?.id ?? null,
  };
}

const phoneExpert = (skill: Skill) => ({
  slug: skill.slug,
  name: expertName(skill),
  title: skill.title,
  summary: skill.summary,
  avatar: skill.avatar,
  avatarAt: (skill.avatar && skill.avatar_mtime) || 0,
  system: skill.origin === 'system',
});

function phoneTask(task: Task, tasksOn: boolean) {
  const { state, text } = standingOf(task, tasksOn);
  const [last] = task.runs;
  return {
    id: task.id,
    name: task.name,
    schedule: describeSchedule(task.schedule),
    enabled: task.enabled,
    state,
    stateText: text,
    next: task.nextRunAt,
    threadId: task.threadId ?? last?.threadId ?? null,
    last: last ? { at: last.at, status: last.status, note: last.note, threadId: last.threadId } : null,
  };
}

export const phoneList = (state: AssistantState) => ({
  threads: state.threads.slice(0, LISTED_THREADS).map((thread) => phoneThread(state, thread)),
  projects: state.projects.map((path) => ({ path, name: folderName(state, path) })),
  experts: state.skills.map(phoneExpert),
  tasks: state.tasks.map((task) => phoneTask(task, state.tasksOn)),
  tasksOn: state.tasksOn,
  defaultCwd: defaultFolder(state),
});

export function phoneThreadState(state: AssistantState, id: string) {
  const { busy, asks, qr, turnUsage } = threadState(state, id);
  return {
    arts: { n: artifactsOf(state, id).length, unseen: artifactsUnseen(state, id) },
    busy,
    asks: asks.map((question) => phoneQuestion(question, qr)),
    usage: turnUsage && { requests: turnUsage.requests, startedAt: turnUsage.startedAt },
  };
}
