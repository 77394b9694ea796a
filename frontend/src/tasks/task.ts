// A scheduled task, its runs, and the draft from which it is made or changed. Times are Unix milliseconds.
import type { ApprovalMode } from '../assistant/modes';
import { scheduleProblem, type Schedule } from './schedule';

export const MAX_TASKS = 20;
export const MAX_NAME_LENGTH = 30;
export const KEPT_RUNS = 10;
export const KEPT_OUTPUTS = 20;

export const TASK_MODES = ['thread', 'new'] as const;
export const TASK_SOURCES = ['chat', 'thread', 'expert', 'manual'] as const;
export const TRIGGERS = ['schedule', 'manual', 'catchup'] as const;
export const RUN_STATUSES = [
  'running',
  'waiting',
  'done',
  'failed',
  'stopped',
  'timeout',
  'skipped',
] as const;

export type Trigger = (typeof TRIGGERS)[number];
export type RunStatus = (typeof RUN_STATUSES)[number];

export interface Run {
  id: string;
  at: number;
  trigger: Trigger;
  status: RunStatus;
  threadId: string | null;
  turnId: string | null;
  endedAt: number | null;
  note: string | null;
  /** Present only while a finished result is unseen. */
  seen?: false;
  /** The files that the run changed. */
  outputs: string[];
}

export interface TaskSettings {
  name: string;
  prompt: string;
  schedule: Schedule;
  /** Whether every run continues one thread, or has a new one. */
  mode: (typeof TASK_MODES)[number];
  /** The thread that is continued; null until the first run makes it. */
  threadId: string | null;
  cwd: string;
  /** A skill's slug. */
  expert: string | null;
  approval: ApprovalMode;
  /** Null, like a null effort, takes the composer's choice at the time of the run. */
  model: string | null;
  effort: string | null;
  source: (typeof TASK_SOURCES)[number];
}

export interface Task extends TaskSettings {
  id: string;
  enabled: boolean;
  createdAt: number;
  updatedAt: number;
  nextRunAt: number | null;
  lastRunAt: number | null;
  /** Newest first. */
  runs: Run[];
  /** The tool call whose card created the task. */
  sourceCall: string | null;
  /** "thread id|slug", once the expert's method has been sent into that thread. */
  skillSent: string | null;
}

export interface TaskDraft extends TaskSettings {
  /** The task that is being changed; absent for a new one. */
  taskId?: string;
  /** The tool call whose card proposed this; saving settles that card. */
  callId?: string;
}

export const isActive = (run: Run) => run.status === 'running' || run.status === 'waiting';
export const isUnseen = (run: Run) => run.seen === false;

/** The first thing wrong with the draft, or null. */
export function draftProblem({ name, prompt, cwd, schedule }: TaskSettings, now: number): string | null {
  if (!name.trim()) return '给它起个名字';
  if ([...name.trim()].length > MAX_NAME_LENGTH) return `名字太长了，${MAX_NAME_LENGTH} 个字以内`;
  if (!prompt.trim()) return '写一下每次要它做什么';
  return cwd.trim() ? scheduleProblem(schedule, now) : '选一个文件夹';
}
