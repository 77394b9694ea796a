// Times as the user reads them, in the local zone. Every argument is in milliseconds.

export const SECOND = 1000;
export const MINUTE = 60 * SECOND;
export const HOUR = 60 * MINUTE;
export const DAY = 24 * HOUR;

export const nowInSeconds = () => Math.floor(Date.now() / SECOND);

export const twoDigits = (value: number) => String(value).padStart(2, '0');

/** "14:02". */
export function clockTime(at: number): string {
  const date = new Date(at);
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

/** Calendar days from `now` to `at`: 0 for today, -1 for yesterday. */
export function daysAway(at: number, now = Date.now()): number {
  const midnight = (time: number) => new Date(time).setHours(0, 0, 0, 0);
  return Math.round((midnight(at) - midnight(now)) / DAY);
}

/*
 * The one rule for a date on a screen. A day near today is named: "今天", "昨天", "明天". Any other day
 * is "12月29日", with the year in front when it is not this year: "2025年12月29日". A time of day
 * follows the day after a space: "今天 18:00", "12月29日 09:15". A text that is kept, and so read on
 * another day, never names a day by its distance from today: it uses `calendarDate` or `stamp`.
 */

/** "12月29日", or "2025年12月29日" outside the year of `now`. */
export function calendarDate(at: number, now = Date.now()): string {
  const date = new Date(at);
  const year = date.getFullYear() === new Date(now).getFullYear() ? '' : `${date.getFullYear()}年`;
  return `${year}${date.getMonth() + 1}月${date.getDate()}日`;
}

/** "今天", "昨天", "明天", or the calendar date. */
export function dayText(at: number, now = Date.now()): string {
  return { [-1]: '昨天', 0: '今天', 1: '明天' }[daysAway(at, now)] ?? calendarDate(at, now);
}

/** "今天 14:02", "明天 09:00" or "11月3日 14:02". */
export const dayAndTime = (at: number, now = Date.now()) => `${dayText(at, now)} ${clockTime(at)}`;

/** "11月3日 14:02", whatever day it is now: for texts that are kept. */
export const stamp = (at: number, now = Date.now()) => `${calendarDate(at, now)} ${clockTime(at)}`;

/** "不到 1 秒", "4.2 秒", "42 秒" or "3 分 07 秒". */
export function durationText(duration: number): string {
  if (duration < SECOND) return '不到 1 秒';
  if (duration < 10 * SECOND) return `${(Math.floor(duration / 100) / 10).toFixed(1)} 秒`;
  const seconds = Math.floor(duration / SECOND);
  return seconds < 60 ? `${seconds} 秒` : `${Math.floor(seconds / 60)} 分 ${twoDigits(seconds % 60)} 秒`;
}

const AGE_UNITS = [
  { below: HOUR, length: MINUTE, name: '分钟' },
  { below: DAY, length: HOUR, name: '小时' },
  { below: 7 * DAY, length: DAY, name: '天' },
  { below: 35 * DAY, length: 7 * DAY, name: '周' },
];

/** For a narrow list: "刚刚", "5分钟", "3小时", "2天", "4周", or the calendar date. */
export function shortAge(at: number, now: number): string {
  const age = now - at;
  if (age < MINUTE) return '刚刚';
  const unit = AGE_UNITS.find(({ below }) => age < below);
  return unit ? `${Math.floor(age / unit.length)}${unit.name}` : calendarDate(at, now);
}

/** "刚刚", "5 分钟前", "3 小时前" or "40 天前". */
export function ageText(at: number, now: number): string {
  const age = now - at;
  if (age < MINUTE) return '刚刚';
  if (age < HOUR) return `${Math.floor(age / MINUTE)} 分钟前`;
  return age < DAY ? `${Math.floor(age / HOUR)} 小时前` : `${Math.floor(age / DAY)} 天前`;
}

/** "2026-11-03": the value of a date field, never shown as text. */
export function isoDate(at: number): string {
  const date = new Date(at);
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}
