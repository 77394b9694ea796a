import { afterEach, expect, test, vi } from 'vitest';
import type { ReachReport } from '../bridge';
import { fakeShell } from '../bridge/testing';
import { initialStatus, statusStore } from '../lib/status';
import { reachStore, reachVerdict, summarize, watchReach } from './reach';
import { reachReport, signedIn } from './testing';

const EVERY_SITE = {
  baidu: 5,
  google: 100,
  youtube: 100,
  chatgpt: 100,
  whatsapp: 100,
  instagram: 100,
  tiktok: 104,
};

afterEach(() => void vi.useRealTimers());

test.each([
  ['line', EVERY_SITE, '外网畅通 · 平均 101 ms', 'good'],
  [
    'line',
    { google: 1, youtube: 1, chatgpt: 1, whatsapp: 1 },
    'Instagram、TikTok 打不开，换条线路试试',
    undefined,
  ],
  ['line', {}, '这台电脑现在连不上网', 'bad'],
  ['direct', EVERY_SITE, '这些网站现在都能打开', undefined],
  ['direct', { baidu: 5, tiktok: 9 }, '6 个常用境外网站，5 个打不开', 'bad'],
  ['direct', { baidu: 5 }, '6 个常用境外网站，一个都打不开', 'bad'],
] as const)('probed via %s with %o', (via, times, title, tone) => {
  const connected = via === 'line';
  const summary = summarize(reachReport(via, times), connected ? 'connected' : 'idle')!;
  expect(reachVerdict(summary, connected)).toEqual({ title, tone });
  expect(summarize(reachReport(via, times), connected ? 'idle' : 'connected')).toBeNull();
});

test('probes follow the phase, and one that a connect overtook is made again', async () => {
  vi.useFakeTimers();
  const answers: ((report: ReachReport) => void)[] = [];
  fakeShell({ probe_reach: () => new Promise((answer) => answers.push(answer)) });
  statusStore.set(initialStatus);
  const stop = watchReach();
  const probesAfter = async (ms: number) => {
    await vi.advanceTimersByTimeAsync(ms);
    return answers.length;
  };
  expect(await probesAfter(5000)).toBe(0);

  statusStore.set(signedIn());
  expect(await probesAfter(800)).toBe(1);
  answers[0]!(reachReport('direct', {}));
  expect(await probesAfter(600_000)).toBe(2);

  statusStore.patch({ phase: 'connected' });
  expect(await probesAfter(2500)).toBe(2);
  answers[1]!(reachReport('direct', {}));
  expect(await probesAfter(0)).toBe(3);
  answers[2]!(reachReport('line', EVERY_SITE));
  expect(await probesAfter(3_600_000)).toBe(3);
  expect(reachStore.get()).toMatchObject({ checking: false, report: { via: 'line' } });
  stop();
});

test('a verdict made while the core did not answer is made again once it answers, and an offline one until it holds no more', async () => {
  vi.useFakeTimers();
  const answers: ((report: ReachReport) => void)[] = [];
  fakeShell({ probe_reach: () => new Promise((answer) => answers.push(answer)) });
  statusStore.set(signedIn({ phase: 'connected' }));
  const stop = watchReach();
  const probesAfter = async (ms: number) => {
    await vi.advanceTimersByTimeAsync(ms);
    return answers.length;
  };
  expect(await probesAfter(2500)).toBe(1);
  statusStore.patch({ core_silent: true });
  answers[0]!(reachReport('line', {}));
  expect(await probesAfter(120_000)).toBe(1);

  statusStore.patch({ core_silent: false });
  expect(reachStore.get().report).toBeNull();
  expect(await probesAfter(0)).toBe(2);
  answers[1]!(reachReport('line', {}));
  expect(await probesAfter(30_000)).toBe(3);
  answers[2]!(reachReport('line', EVERY_SITE));
  expect(await probesAfter(600_000)).toBe(3);
  stop();
});
