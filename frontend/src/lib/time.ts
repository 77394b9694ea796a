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

/** "11月3日". */
export function monthAndDay(at: number): string {
  const date = new Date(at);
  return `${date.getMonth() + 1}月${date.getDate()}日`;
}

/** "11/3". */
export function shortDate(at: number): string {
  const date = new Date(at);
  return `${date.getMonth() + 1}/${date.getDate()}`;
}

/** "11月3日 14:02". */
export const dateAndTime = (at: number) => `${monthAndDay(at)} ${clockTime(at)}`;

/** "今天 14:02", "昨天 14:02" or "11月3日 14:02". */
export function pastTime(at: number, now = Date.now()): string {
  const day = ['今天', '昨天'][-daysAway(at, now)];
  return day ? `${day} ${clockTime(at)}` : dateAndTime(at);
}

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

/** For a narrow list: "刚刚", "5分钟", "3小时", "2天", "4周", or the date as "11/3". */
export function shortAge(at: number, now: number): string {
  const age = now - at;
  if (age < MINUTE) return '刚刚';
  const unit = AGE_UNITS.find(({ below }) => age < below);
  return unit ? `${Math.floor(age / unit.length)}${unit.name}` : shortDate(at);
}

/** "刚刚", "5 分钟前", "3 小时前" or "40 天前". */
export function ageText(at: number, now: number): string {
  const age = now - at;
  if (age < MINUTE) return '刚刚';
  if (age < HOUR) return `${Math.floor(age / MINUTE)} 分钟前`;
  return age < DAY ? `${Math.floor(age / HOUR)} 小时前` : `${Math.floor(age / DAY)} 天前`;
}

/** "2026-11-03". */
export function isoDate(at: number): string {
  const date = new Date(at);
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}
