import { expect, test } from 'vitest';
import { dayAndTime, durationText, shortAge, stamp } from './time';

const at = (time: string) => new Date(/^\d{4}-/.test(time) ? time : `2026-${time}`).getTime();
const NOW = at('03-10T00:30');

test.each([
  ['03-10T00:29:01', '今天 00:29', '3月10日 00:29', '刚刚'],
  ['03-09T23:31', '昨天 23:31', '3月9日 23:31', '59分钟'],
  ['03-11T09:00', '明天 09:00', '3月11日 09:00', '刚刚'],
  ['03-08T23:59', '3月8日 23:59', '3月8日 23:59', '1天'],
  ['02-04T09:05', '2月4日 09:05', '2月4日 09:05', '4周'],
  ['02-02T09:05', '2月2日 09:05', '2月2日 09:05', '2月2日'],
  ['2025-12-29T09:15', '2025年12月29日 09:15', '2025年12月29日 09:15', '2025年12月29日'],
])('%s reads "%s", kept as "%s", and "%s" in a narrow list', (time, shown, kept, short) => {
  expect([dayAndTime(at(time), NOW), stamp(at(time), NOW), shortAge(at(time), NOW)]).toEqual([
    shown,
    kept,
    short,
  ]);
});

test('durations never round up into the next form', () => {
  expect([999, 9_990, 59_900, 187_000].map(durationText)).toEqual([
    '不到 1 秒',
    '9.9 秒',
    '59 秒',
    '3 分 07 秒',
  ]);
});
