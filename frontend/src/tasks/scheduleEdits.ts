// What the editor proposes when the user changes a schedule's shape.
import { DEFAULT_TIME } from './drafts';
import { HOURS_PER_DAY, minutesOf, sortedMinutes, timeOf, type Schedule } from './schedule';

const MINUTES_PER_DAY = HOURS_PER_DAY * 60;
const ROUNDED_TO_MINUTES = 5;
const DEFAULT_INTERVAL_HOURS = 2;

/** The middle of the largest gap around the clock; of equal gaps, the first. */
export function anotherTime(times: string[]): string {
  const minutes = sortedMinutes(times);
  const [first] = minutes;
  if (first === undefined) return DEFAULT_TIME;
  const gaps = minutes.map((from, index) => ({
    from,
    length: (minutes[index + 1] ?? first + MINUTES_PER_DAY) - from,
  }));
  const { from, length } = gaps.reduce((largest, gap) => (gap.length > largest.length ? gap : largest));
  return timeOf(
    (Math.round((from + length / 2) / ROUNDED_TO_MINUTES) * ROUNDED_TO_MINUTES) % MINUTES_PER_DAY,
  );
}

/** The schedule as another type, with as much of it kept as that type can hold. */
export function withType(schedule: Schedule, type: Schedule['type'], now: number): Schedule {
  if (type === schedule.type) return schedule;
  const times = 'times' in schedule ? schedule.times : [DEFAULT_TIME];
  const days = 'days' in schedule && schedule.days?.length ? schedule.days : null;
  switch (type) {
    case 'weekly':
      return { type, days: days ?? ['MO'], times };
    case 'hourly':
      return { type, intervalHours: DEFAULT_INTERVAL_HOURS, days };
    case 'once': {
      const [minutes = 0] = [...times, DEFAULT_TIME].flatMap((time) => minutesOf(time) ?? []);
      const today = new Date(now);
      return {
        type,
        at: new Date(today.getFullYear(), today.getMonth(), today.getDate() + 1, 0, minutes).getTime(),
      };
    }
    default:
      return { type, times };
  }
}
