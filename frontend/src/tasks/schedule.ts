// When a task runs. Moments are Unix milliseconds; days and times are read in the local zone.
import { HOUR, twoDigits } from '../lib/time';

export const DAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'] as const;
export type Day = (typeof DAYS)[number];
export const WORKDAYS: Day[] = DAYS.slice(0, 5);

export const SCHEDULE_TYPES = ['daily', 'weekdays', 'weekly', 'hourly', 'once'] as const;

/** `times` are "HH:MM". */
export type Schedule =
  | { type: 'daily' | 'weekdays'; times: string[] }
  | { type: 'weekly'; days: Day[]; times: string[] }
  | { type: 'hourly'; intervalHours: number; days: Day[] | null }
  | { type: 'once'; at: number };

export const MAX_TIMES = 8;
export const HOURS_PER_DAY = 24;
const SMALLEST_GAP = HOUR;
/** A week of the densest schedule, and one more to close the circle. */
const RUNS_CHECKED_FOR_GAPS = 7 * MAX_TIMES + 1;
const DAYS_SEARCHED = 8;
const MAX_MISSED_COUNTED = 5000;

/** Minutes since midnight; null unless the text is "H:MM" or "HH:MM". */
export function minutesOf(time: string): number | null {
  const [whole, hour, minute] = /^([01]?\d|2[0-3]):([0-5]\d)$/.exec(time) ?? [];
  return whole ? Number(hour) * 60 + Number(minute) : null;
}

export const timeOf = (minutes: number) =>
  `${twoDigits(Math.floor(minutes / 60))}:${twoDigits(minutes % 60)}`;

/** The valid times as minutes, ascending and without repeats. */
export const sortedMinutes = (times: string[]) =>
  [...new Set(times.flatMap((time) => minutesOf(time) ?? []))].sort((a, b) => a - b);

export const normalTimes = (times: string[]) => sortedMinutes(times).map(timeOf);

/** The day codes among the values, from Monday to Sunday. */
export const knownDays = (values: readonly unknown[]) => DAYS.filter((day) => values.includes(day));

export const dayOf = (date: Date) => DAYS[(date.getDay() + 6) % 7] as Day;

export const isHourInterval = (hours: number) => hours >= 1 && hours <= HOURS_PER_DAY;

/** The one form in which a schedule is stored and compared. */
export function normalSchedule(schedule: Schedule): Schedule {
  switch (schedule.type) {
    case 'once':
      return { type: 'once', at: schedule.at };
    case 'hourly': {
      const intervalHours = Math.min(Math.max(Math.round(schedule.intervalHours), 1), HOURS_PER_DAY);
      return { type: 'hourly', intervalHours, days: schedule.days?.length ? knownDays(schedule.days) : null };
    }
    case 'weekly':
      return { type: 'weekly', days: knownDays(schedule.days), times: normalTimes(schedule.times) };
    default:
      return { type: schedule.type, times: normalTimes(schedule.times) };
  }
}

export function daysOf(schedule: Schedule): readonly Day[] {
  if (schedule.type === 'weekdays') return WORKDAYS;
  if (schedule.type === 'weekly') return schedule.days;
  return schedule.type === 'hourly' && schedule.days?.length ? schedule.days : DAYS;
}

/** The hours start again from midnight each day. */
const everyFewHours = (interval: number) =>
  Array.from({ length: Math.ceil(HOURS_PER_DAY / interval) }, (_, index) => index * interval * 60);

/** The first run later than `after`, or null. */
export function nextRun(schedule: Schedule, after: number): number | null {
  if (schedule.type === 'once') return schedule.at > after ? schedule.at : null;
  const minutes =
    schedule.type === 'hourly' ? everyFewHours(schedule.intervalHours) : sortedMinutes(schedule.times);
  const start = new Date(after);
  for (let offset = 0; offset <= DAYS_SEARCHED; offset++) {
    // Built from the calendar, never by adding hours: a day is not always 24 of them.
    const onThatDay = (minute: number) =>
      new Date(start.getFullYear(), start.getMonth(), start.getDate() + offset, 0, minute);
    if (!daysOf(schedule).includes(dayOf(onThatDay(0)))) continue;
    const run = minutes.map((minute) => onThatDay(minute).getTime()).find((moment) => moment > after);
    if (run !== undefined) return run;
  }
  return null;
}

/** The latest run that has come due since `first`, and how many have, that one included. */
export function dueRuns(schedule: Schedule, first: number, now: number) {
  let [latest, count] = [first, 1];
  while (count < MAX_MISSED_COUNTED) {
    const next = nextRun(schedule, latest);
    if (next === null || next > now) break;
    [latest, count] = [next, count + 1];
  }
  return { latest, count };
}

function timesProblem(times: string[]): string | null {
  if (times.length === 0) return '至少要一个时间';
  if (times.some((time) => minutesOf(time) === null)) return '时间要写成 09:00 这样';
  if (normalTimes(times).length < times.length) return '有两个时间一样';
  return times.length > MAX_TIMES ? `一天最多 ${MAX_TIMES} 个时间，更密的用「每隔几小时」` : null;
}

function spacingProblem(schedule: Schedule, now: number): string | null {
  let run = nextRun(schedule, now);
  if (run === null) return '按这个设置不会再运行';
  for (let checked = 1; checked < RUNS_CHECKED_FOR_GAPS; checked++) {
    const next = nextRun(schedule, run);
    if (next === null) break;
    if (next - run < SMALLEST_GAP) return '两次之间至少隔 1 小时';
    run = next;
  }
  return null;
}

/** What is wrong with the schedule, in words for the user or the model; null when nothing is. */
export function scheduleProblem(schedule: Schedule, now: number): string | null {
  if (schedule.type === 'once') return schedule.at > now ? null : '这个时间已经过了';
  if (schedule.type === 'hourly')
    return isHourInterval(schedule.intervalHours) ? null : '间隔要在 1 到 24 小时之间';
  if (schedule.type === 'weekly' && schedule.days.length === 0) return '至少选一天';
  return timesProblem(schedule.times) ?? spacingProblem(schedule, now);
}

/** Reads "2026-03-08 09:00", or the same with a "T". Null for anything else, such as 30 February. */
export function parseLocalMoment(text: string): number | null {
  const [, year, month, day, time = ''] = /^(\d{4})-(\d\d?)-(\d\d?)[ T](.+)$/.exec(text.trim()) ?? [];
  const minutes = minutesOf(time);
  if (minutes === null) return null;
  const date = new Date(Number(year), Number(month) - 1, Number(day), 0, minutes);
  return date.getMonth() === Number(month) - 1 ? date.getTime() : null;
}
