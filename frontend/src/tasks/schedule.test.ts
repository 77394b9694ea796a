import { afterAll, expect, test, vi } from 'vitest';
import { clockTime, isoDate } from '../lib/time';
import { dueRuns, nextRun, parseLocalMoment, scheduleProblem, type Schedule } from './schedule';
import { anotherTime, withType } from './scheduleEdits';
import { describeSchedule, nextRunText } from './scheduleTexts';

// In 2027 its clocks skip 02:00-03:00 on 14 March, and repeat 01:00-02:00 on 7 November.
vi.stubEnv('TZ', 'America/New_York');
afterAll(() => void vi.unstubAllEnvs());

const at = (text: string) => new Date(text).getTime();
const shown = (moment: number) => `${isoDate(moment)} ${clockTime(moment)}`;
const daily = (...times: string[]): Schedule => ({ type: 'daily', times });
const hourly = (intervalHours: number): Schedule => ({ type: 'hourly', intervalHours, days: null });

function runsAfter(schedule: Schedule, start: number, count: number): string[] {
  const next = nextRun(schedule, start);
  return next === null || count === 0 ? [] : [shown(next), ...runsAfter(schedule, next, count - 1)];
}

test.each<[string, Schedule, string, string[]]>([
  [
    'the moment itself',
    daily('09:00', '21:00'),
    '2027-01-05 09:00',
    ['2027-01-05 21:00', '2027-01-06 09:00'],
  ],
  ['a year end', daily('00:00'), '2027-12-31 23:59', ['2028-01-01 00:00']],
  ['a leap February', daily('09:00'), '2028-02-28 10:00', ['2028-02-29 09:00', '2028-03-01 09:00']],
  [
    'a weekend at a month end',
    { type: 'weekdays', times: ['09:00'] },
    '2027-04-30 10:00',
    ['2027-05-03 09:00'],
  ],
  [
    'a whole week',
    { type: 'weekly', days: ['SU'], times: ['08:00'] },
    '2027-01-31 08:01',
    ['2027-02-07 08:00'],
  ],
  [
    'midnight, hourly',
    hourly(5),
    '2027-01-05 15:30',
    ['2027-01-05 20:00', '2027-01-06 00:00', '2027-01-06 05:00'],
  ],
  [
    'days left out',
    { type: 'hourly', intervalHours: 12, days: ['MO'] },
    '2027-01-04 12:00',
    ['2027-01-11 00:00'],
  ],
  ['the short day', daily('09:00'), '2027-03-13 09:00', ['2027-03-14 09:00']],
  ['the skipped hour', daily('02:30'), '2027-03-13 12:00', ['2027-03-14 03:30', '2027-03-15 02:30']],
  ['the skipped hour, hourly', hourly(1), '2027-03-14 01:00', ['2027-03-14 03:00', '2027-03-14 04:00']],
  ['the repeated hour', daily('01:30'), '2027-11-06 12:00', ['2027-11-07 01:30', '2027-11-08 01:30']],
])('the next runs across %s', (_name, schedule, start, runs) => {
  expect(runsAfter(schedule, at(start), runs.length)).toEqual(runs);
});

test('a long sleep counts what was missed, and finds the latest', () => {
  const { latest, count } = dueRuns(daily('09:00'), at('2027-02-27 09:00'), at('2027-03-15 08:00'));
  expect([shown(latest), count]).toEqual(['2027-03-14 09:00', 16]);
});

test.each<[Schedule, string | null]>([
  [daily('9:00', '10:00'), null],
  [daily(), '至少要一个时间'],
  [daily('24:00'), '时间要写成 09:00 这样'],
  [daily('9:00', '09:00'), '有两个时间一样'],
  [daily(...[...'123456789'].map((hour) => `${hour}:00`)), '一天最多 8 个时间，更密的用「每隔几小时」'],
  [daily('09:00', '09:30'), '两次之间至少隔 1 小时'],
  [daily('00:10', '23:30'), '两次之间至少隔 1 小时'],
  [{ type: 'weekly', days: ['MO'], times: ['00:10', '23:30'] }, null],
  [{ type: 'weekly', days: [], times: [] }, '至少选一天'],
  [hourly(25), '间隔要在 1 到 24 小时之间'],
  [{ type: 'once', at: 1 }, '这个时间已经过了'],
])('%j has the problem %s', (schedule, problem) => {
  expect(scheduleProblem(schedule, at('2027-01-05 12:00'))).toBe(problem);
});

test('a date that does not exist is not read as another', () => {
  expect(parseLocalMoment('2027-2-3T9:05')).toBe(at('2027-02-03 09:05'));
  expect(['2027-02-30 09:00', '2027-13-01 09:00', '2027-02-03'].map(parseLocalMoment)).toEqual([
    null,
    null,
    null,
  ]);
});

test.each<[Schedule, string]>([
  [daily('21:00', '9:00'), '每天 09:00、21:00'],
  [{ type: 'weekly', days: ['FR', 'MO', 'TU', 'WE', 'TH'], times: ['09:00'] }, '每个工作日 09:00'],
  [{ type: 'weekly', days: ['SU', 'WE'], times: ['09:00'] }, '每周三、日 09:00'],
  [{ type: 'hourly', intervalHours: 1, days: ['SA', 'SU'] }, '每小时（周末）'],
  [{ type: 'hourly', intervalHours: 3, days: ['TU'] }, '每 3 小时（周二）'],
  [{ type: 'once', at: at('2027-03-08 07:05') }, '3月8日 07:05（一次）'],
  [{ type: 'once', at: at('2028-01-02 07:05') }, '2028年1月2日 07:05（一次）'],
])('%j reads %s', (schedule, text) => {
  expect(describeSchedule(schedule, at('2027-01-01 00:00'))).toBe(text);
});

test('a next run is named by its day within the week, else by its date', () => {
  const texts = ['13', '14', '19', '20'].map((day) =>
    nextRunText(at(`2027-03-${day} 23:30`), at('2027-03-13 23:00')),
  );
  expect(texts).toEqual(['今天 23:30', '明天 23:30', '周五 23:30', '3月20日 23:30']);
});

test("the editor's proposals", () => {
  const proposed = [['09:00'], ['09:00', '21:00'], ['13:00', '18:03'], ['']].map(anotherTime);
  expect(proposed).toEqual(['21:00', '15:00', '03:30', '09:00']);
  const once = withType(daily('09:00', '18:00'), 'once', at('2027-01-31 20:00'));
  expect(once).toEqual({ type: 'once', at: at('2027-02-01 09:00') });
});
