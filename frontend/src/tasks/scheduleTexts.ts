// Schedules and their moments in words.
import { clockTime, daysAway, shortDate } from '../lib/time';
import { dayOf, DAYS, daysOf, knownDays, normalTimes, WORKDAYS, type Day, type Schedule } from './schedule';

export const dayName = (day: Day) => '一二三四五六日'.charAt(DAYS.indexOf(day));

/** "3/8 09:00". */
export const stamp = (at: number) => `${shortDate(at)} ${clockTime(at)}`;

/** "今天 09:00", "明天 09:00", "周三 09:00", or the stamp from a week ahead on. */
export function nextRunText(at: number, now = Date.now()): string {
  const away = daysAway(at, now);
  if (away < 0 || away >= DAYS.length) return stamp(at);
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
export function scheduleParts(schedule: Schedule): { lead: string; times: string[] } {
  if (schedule.type === 'once') {
    const date = new Date(schedule.at);
    return { lead: `${date.getMonth() + 1} 月 ${date.getDate()} 日`, times: [clockTime(schedule.at)] };
  }
  const days = daysOf(schedule);
  if (schedule.type !== 'hourly') return { lead: daysText(days, '每周'), times: normalTimes(schedule.times) };
  const restriction = days.length < DAYS.length ? `（${daysText(days, '周')}）` : '';
  return { lead: intervalText(schedule.intervalHours) + restriction, times: [] };
}

/** "每天 09:00、21:00". */
export function describeSchedule(schedule: Schedule): string {
  const { lead, times } = scheduleParts(schedule);
  return `${lead} ${times.join('、')}`.trim() + (schedule.type === 'once' ? '（一次）' : '');
}
