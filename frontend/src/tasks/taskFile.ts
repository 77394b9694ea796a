// The task file's content. The native side stores it whole, with its keys sorted, and checks nothing.
import { APPROVAL_MODES, DEFAULT_MODE } from '../assistant/modes';
import { asArray, asNumber, asRecord, asStrings, asText, oneOf } from '../lib/json';
import { knownDays, normalSchedule, normalTimes, SCHEDULE_TYPES, type Schedule } from './schedule';
import {
  KEPT_OUTPUTS,
  KEPT_RUNS,
  RUN_STATUSES,
  TASK_MODES,
  TASK_SOURCES,
  TRIGGERS,
  type Run,
  type Task,
} from './task';

const KEPT_CARDS = 500;

/** How a confirmation card ended, so that a reopened thread shows it settled. */
export interface CardOutcome {
  state: 'done' | 'dismissed';
  taskId: string | null;
  name: string | null;
  /** On an expert's card. */
  slug?: string;
}

/** By tool-call id. `at` orders the entries; those of older files lack it, and count as the oldest. */
export type CardLog = Record<string, CardOutcome & { at?: number }>;

export interface TaskFile {
  tasks: Task[];
  tasksOn: boolean;
  tasksWake: boolean;
  cards: CardLog;
}

const textOrNull = (value: unknown) => asText(value) || null;

function readSchedule(fields: Record<string, unknown>): Schedule | null {
  const type = oneOf(SCHEDULE_TYPES, fields.type);
  const days = knownDays(asArray(fields.days));
  const times = normalTimes(asStrings(fields.times ?? [fields.time]));
  const [at, intervalHours] = [asNumber(fields.at), asNumber(fields.intervalHours)];
  if (type === 'once') return at === null ? null : { type, at };
  if (type === 'hourly') return intervalHours === null ? null : normalSchedule({ type, intervalHours, days });
  if (!type || times.length === 0) return null;
  if (type === 'weekly') return days.length > 0 ? { type, days, times } : null;
  return { type, times };
}

function readRun(fields: Record<string, unknown>): Run | null {
  if (typeof fields.id !== 'string') return null;
  return {
    id: fields.id,
    at: asNumber(fields.at) ?? 0,
    trigger: oneOf(TRIGGERS, fields.trigger) ?? 'schedule',
    status: oneOf(RUN_STATUSES, fields.status) ?? 'failed',
    threadId: textOrNull(fields.threadId),
    turnId: textOrNull(fields.turnId),
    endedAt: asNumber(fields.endedAt),
    note: textOrNull(fields.note),
    seen: fields.seen === false ? false : undefined,
    outputs: asStrings(fields.outputs).slice(0, KEPT_OUTPUTS),
  };
}

function readTask(fields: Record<string, unknown>): Task | null {
  const { id, name, prompt } = fields;
  const schedule = readSchedule(asRecord(fields.schedule));
  if (typeof id !== 'string' || typeof name !== 'string' || typeof prompt !== 'string' || !schedule)
    return null;
  return {
    id,
    name,
    prompt,
    schedule,
    mode: oneOf(TASK_MODES, fields.mode) ?? 'thread',
    threadId: textOrNull(fields.threadId),
    cwd: asText(fields.cwd),
    expert: textOrNull(fields.expert),
    approval: oneOf(APPROVAL_MODES, fields.approval) ?? DEFAULT_MODE,
    model: textOrNull(fields.model),
    effort: textOrNull(fields.effort),
    enabled: fields.enabled !== false,
    createdAt: asNumber(fields.createdAt) ?? 0,
    updatedAt: asNumber(fields.updatedAt) ?? 0,
    nextRunAt: asNumber(fields.nextRunAt),
    lastRunAt: asNumber(fields.lastRunAt),
    runs: readList(fields.runs, readRun).slice(0, KEPT_RUNS),
    source: oneOf(TASK_SOURCES, fields.source) ?? 'manual',
    sourceCall: textOrNull(fields.sourceCall),
    skillSent: textOrNull(fields.skillSent),
  };
}

const readList = <Entry>(list: unknown, read: (fields: Record<string, unknown>) => Entry | null) =>
  asArray(list).flatMap((entry) => read(asRecord(entry)) ?? []);

function readCards(cards: unknown): CardLog {
  const log: CardLog = {};
  for (const [callId, entry] of Object.entries(asRecord(cards))) {
    const fields = asRecord(entry);
    const state = oneOf(['done', 'dismissed'] as const, fields.state);
    if (!state) continue;
    log[callId] = {
      state,
      taskId: textOrNull(fields.taskId),
      name: textOrNull(fields.name),
      slug: asText(fields.slug) || undefined,
      at: asNumber(fields.at) ?? undefined,
    };
  }
  return log;
}

/** A task or run that cannot be understood is dropped; lesser damage falls back to a default. */
export const readTaskFile = (file: Record<string, unknown>): TaskFile => ({
  tasks: readList(file.tasks, readTask),
  tasksOn: asRecord(file.settings).enabled !== false,
  tasksWake: asRecord(file.settings).wake !== false,
  cards: readCards(file.cards),
});

/** `time` is for readers that know only one time a day. */
const storedSchedule = (schedule: Schedule) =>
  'times' in schedule ? { ...schedule, time: schedule.times[0] } : schedule;

export function storedTaskFile({ tasks, tasksOn, tasksWake, cards }: TaskFile) {
  const oldestFirst = Object.entries(cards).sort(([, a], [, b]) => (a.at ?? 0) - (b.at ?? 0));
  return {
    version: 1,
    settings: { enabled: tasksOn, wake: tasksWake },
    tasks: tasks.map((task) => ({ ...task, schedule: storedSchedule(task.schedule) })),
    cards: Object.fromEntries(oldestFirst.slice(-KEPT_CARDS)),
  };
}
