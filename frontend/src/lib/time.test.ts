import { expect, test } from 'vitest';
import { durationText, pastTime, shortAge } from './time';

const at = (time: string) => new Date(`2026-${time}`).getTime();
const NOW = at('03-10T00:30');

test.each([
  ['03-10T00:29:01', '今天 00:29', '刚刚'],
  ['03-09T23:31', '昨天 23:31', '59分钟'],
  ['03-08T23:59', '3月8日 23:59', '1天'],
  ['02-04T09:05', '2月4日 09:05', '4周'],
  ['02-02T09:05', '2月2日 09:05', '2/2'],
])('%s reads "%s" and "%s"', (time, long, short) => {
  expect([pastTime(at(time), NOW), shortAge(at(time), NOW)]).toEqual([long, short]);
});

test('durations never round up into the next form', () => {
  expect([999, 9_990, 59_900, 187_000].map(durationText)).toEqual([
    '不到 1 秒',
    '9.9 秒',
    '59 秒',
    '3 分 07 秒',
  ]);
});
