// How a task and its runs stand, as the screens and phones show it.
import { nextRunText } from './scheduleTexts';
import { isActive, isUnseen, type RunStatus, type Task } from './task';

export const RUN_LABELS: Record<RunStatus, string> = {
  running: '正在运行',
  waiting: '等你确认',
  done: '完成',
  failed: '没做成',
  stopped: '停下了',
  timeout: '没人确认，已停下',
  skipped: '跳过',
};

export interface Standing {
  state: 'waiting' | 'running' | 'fresh' | 'alert' | 'off' | 'next' | 'paused' | 'done';
  text: string;
}

export function standingOf(task: Task, tasksOn: boolean, now = Date.now()): Standing {
  const active = task.runs.find(isActive);
  if (active)
    return { state: active.status === 'waiting' ? 'waiting' : 'running', text: RUN_LABELS[active.status] };

  const unseen = task.runs.find(isUnseen);
  if (unseen?.status === 'done') return { state: 'fresh', text: '有新结果' };
  if (unseen) return { state: 'alert', text: unseen.status === 'timeout' ? '没人确认，停下了' : '没做成' };

  if (!tasksOn) return { state: 'off', text: '定时任务已关' };
  if (!task.enabled) {
    const ranOnce = task.schedule.type === 'once' && task.lastRunAt !== null;
    return ranOnce ? { state: 'done', text: '已运行' } : { state: 'paused', text: '已暂停' };
  }
  if (task.nextRunAt === null) return { state: 'paused', text: '不会再运行' };
  return { state: 'next', text: nextRunText(task.nextRunAt, now) };
}

/** How many tasks wait for a confirmation or have a result that nobody has seen. */
export const countWantingUser = (tasks: Task[]) =>
  tasks.filter((task) => ['waiting', 'fresh', 'alert'].includes(standingOf(task, true).state)).length;
