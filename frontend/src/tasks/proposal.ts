// Turns the arguments of a `schedule_task` call into a draft.
import { APPROVAL_MODES } from '../assistant/modes';
import { folderOf } from '../assistant/selectors';
import type { AssistantState } from '../assistant/state';
import { errorText } from '../lib/errors';
import { asArray, asRecord, asText, oneOf } from '../lib/json';
import { blankDraft, draftFromTask, taskName } from './drafts';
import {
  isHourInterval,
  knownDays,
  minutesOf,
  normalSchedule,
  normalTimes,
  parseLocalMoment,
  SCHEDULE_TYPES,
  type Schedule,
} from './schedule';
import { findTask, type TaskCard } from './state';
import { draftProblem, TASK_MODES, type TaskDraft } from './task';

type Fields = Record<string, unknown>;
type Proposal = Pick<TaskCard, 'callId' | 'threadId' | 'taskId' | 'args'>;

function readTimes({ times, time }: Fields): string[] {
  const given = [
    ...asArray(times).map((entry) => asText(entry).trim()),
    ...asText(time)
      .split(/[,，、;；\s和及]/)
      .filter(Boolean),
  ];
  if (given.length === 0 || given.some((entry) => minutesOf(entry) === null)) {
    throw new Error('schedule.times 要是 24 小时制 HH:MM 的列表，比如 ["10:00","22:00"]');
  }
  return normalTimes(given);
}

function readSchedule(fields: Fields, now: number): Schedule {
  const type = oneOf(SCHEDULE_TYPES, fields.type);
  const days = knownDays(asArray(fields.days));
  switch (type) {
    case 'daily':
    case 'weekdays':
      return { type, times: readTimes(fields) };
    case 'weekly':
      if (days.length === 0) throw new Error('weekly 要给 schedule.days');
      return { type, days, times: readTimes(fields) };
    case 'hourly': {
      const intervalHours = Math.round(Number(fields.interval_hours ?? fields.intervalHours));
      if (!isHourInterval(intervalHours)) throw new Error('hourly 要给 interval_hours（1 到 24）');
      return normalSchedule({ type, intervalHours, days });
    }
    case 'once': {
      const at = parseLocalMoment(asText(fields.at));
      if (at === null) throw new Error('once 要给 schedule.at，格式 YYYY-MM-DD HH:MM');
      if (at <= now) throw new Error('schedule.at 已经过去了');
      return { type, at };
    }
    default:
      throw new Error('schedule.type 只能是 daily / weekdays / weekly / hourly / once');
  }
}

function readDraft(
  state: AssistantState,
  { callId, threadId, taskId, args }: Proposal,
  now: number,
): TaskDraft {
  const task = findTask(state, taskId);
  const base: TaskDraft = task
    ? draftFromTask(task)
    : { ...blankDraft(state), cwd: folderOf(state, threadId), source: 'chat' };
  const mode = oneOf(TASK_MODES, args.mode) ?? base.mode;
  return {
    ...base,
    callId,
    name: taskName(asText(args.name)) || base.name,
    prompt: asText(args.prompt).trim() || base.prompt,
    schedule: task && args.schedule == null ? task.schedule : readSchedule(asRecord(args.schedule), now),
    mode,
    threadId: mode === 'thread' ? (base.threadId ?? threadId) : null,
    cwd: base.cwd || folderOf(state, threadId),
    expert: state.skills.find(({ slug }) => slug === args.expert)?.slug ?? base.expert,
    approval: oneOf(APPROVAL_MODES, args.approval) ?? base.approval,
  };
}

/** The draft, or what is wrong with it. For a change, the task as it is now fills what the call left out. */
export function proposedDraft(state: AssistantState, proposal: Proposal): TaskDraft | string {
  try {
    const draft = readDraft(state, proposal, Date.now());
    const problem = draftProblem(draft, Date.now());
    return problem === null ? draft : `参数有问题：${problem}`;
  } catch (error) {
    return `参数有问题：${errorText(error)}`;
  }
}
