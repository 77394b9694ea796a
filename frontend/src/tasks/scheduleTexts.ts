// Schedules and their moments in words.
import { calendarDate, clockTime, daysAway, stamp } from '../lib/time';
import { dayOf, DAYS, daysOf, knownDays, normalTimes, WORKDAYS, type Day, type Schedule } from './schedule';

export const dayName = (day: Day) => '一二三四五六日'.charAt(DAYS.indexOf(day));

/** "今天 09:00", "明天 09:00", "周三 09:00", or the stamp from a week ahead on. */
export function nextRunText(at: number, now = Date.now()): string {
  const away = daysAway(at, now);
  if (away < 0 || away >= DAYS.length) return stamp(at, now);
  return `${['今天', '明天'][away] ?? `周${dayName(dayOf(new Date(at)))}`} ${clockTime(at)}`;
}

function daysText(given: readonly Day[], prefix: string): string {
  const days = knownDays(given);
  if (days.length === DAYS.length) return '每天';
  if (days.join() === WORKDAYS.join()) return '每个工作日';
  return days.join() === 'SA,SU' ? '周末' : prefix + days.map(dayName).join('、');
}

export const intervalText = (hours: number) => (hours === 1 ? '每小时' : `每 ${hours} 小时`);

/** Which days, and the times of day apart from that. */
export function scheduleParts(schedule: Schedule, now = Date.now()): { lead: string; times: string[] } {
  if (schedule.type === 'once') {
    return { lead: calendarDate(schedule.at, now), times: [clockTime(schedule.at)] };
  }
  const days = daysOf(schedule);
  if (schedule.type !== 'hourly') return { lead: daysText(days, '每周'), times: normalTimes(schedule.times) };
  const restriction = days.length < DAYS.length ? `（${daysText(days, '周')}）` : '';
  return { lead: intervalText(schedule.intervalHours) + restriction, times: [] };
}

/** "每天 09:00、21:00". */
export function describeSchedule(schedule: Schedule, now = Date.now()): string {
  const { lead, times } = scheduleParts(schedule, now);
  return `${lead} ${times.join('、')}`.trim() + (schedule.type === 'once' ? '（一次）' : '');
}
