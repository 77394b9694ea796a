// Long conversations must stay quick. The scripted agent plays, so that the real one's speed does not count.
import { setTimeout as sleep } from 'node:timers/promises';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import type { Page } from '../harness/page.ts';
import { cpuMilliseconds, windowProcesses } from './processes.ts';
import { medianOfTurns, type Row } from './row.ts';

const SHORT_ITEMS = 20;
const LONG_ITEMS = 2000;
const ANSWER_LINES = 3000;
const DELTAS_PER_SECOND = 200;
const IDLE_MS = 2000;
const KEYSTROKE_PAUSE_MS = 100;
const CUE = '写一份长报告';

const section = (number: number) => `## 第 ${number} 节

本月收入 **${number} 万元**，比上月多了一成，详见[月报](https://example.com/${number})和 \`成本.xlsx\`。

- 华东增长最快
- 华北持平

| 地区 | 销售额 |
| --- | ---: |
| 华东 | ${number} |

\`\`\`python
print(${number})
\`\`\`
`;

const sections = ANSWER_LINES / section(0).split('\n').length;
const ANSWER = Array.from({ length: sections }, (_, index) => section(index + 1)).join('\n');

/** A window with `rounds` unopened threads of each length. `next` names one that has not been used. */
async function openWindow(rounds: number) {
  const threads = [SHORT_ITEMS, LONG_ITEMS].flatMap((items) =>
    Array.from({ length: rounds }, (_, round) => ({ name: `${items} 条 · ${round}`, items })),
  );
  const pace = {
    deltasPerSecond: DELTAS_PER_SECOND,
    charactersPerDelta: Math.ceil(ANSWER.length / ANSWER_LINES),
  };
  const { app, page } = await openAssistant({ agent: { threads, turns: { [CUE]: { say: ANSWER, pace } } } });
  await page.waitFor(threads[0]!.name);
  const unused = [...threads];
  const next = (items: number) =>
    unused.splice(
      unused.findIndex((thread) => thread.items === items),
      1,
    )[0]!.name;
  return { app, page, next };
}

/** Milliseconds from the click on the thread until its last answer has been painted. */
async function openThread(page: Page, name: string): Promise<number> {
  await page.click('新聊天');
  await page.waitForText('我们要做什么？');
  return page.evaluate(async (name) => {
    const row = [...document.querySelectorAll('nav span')].find((span) => span.textContent === name);
    const drawn = new Promise((resolve) => {
      const changes = new MutationObserver(
        () => document.querySelector('article') && resolve(changes.disconnect()),
      );
      changes.observe(document.body, { childList: true, subtree: true });
    });
    const start = performance.now();
    (row as HTMLElement).click();
    await drawn;
    await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted)));
    return performance.now() - start;
  }, name);
}

/** Streams the answer, doing `meanwhile` over and over until all of it is on screen. */
async function streamAnswer(page: Page, meanwhile: () => Promise<unknown>) {
  await sendMessage(page, CUE);
  await page.click('消息');
  const finished = (heading: string) =>
    !document.querySelector('[aria-label=停止]') &&
    [...document.querySelectorAll('article h2')].at(-1)?.textContent === heading;
  do await meanwhile();
  while (!(await page.evaluate(finished, `第 ${sections} 节`)));
}

/** The lengths of the frames that are drawn during `action`, the shortest first. */
async function framesDuring(page: Page, action: () => Promise<unknown>): Promise<number[]> {
  await page.evaluate(() => {
    const times: number[] = [];
    const onFrame = () =>
      Reflect.has(window, 'frameTimes') && times.push(performance.now()) && requestAnimationFrame(onFrame);
    Reflect.set(window, 'frameTimes', times);
    requestAnimationFrame(onFrame);
  });
  await action();
  const times = await page.evaluate(() => {
    const times = Reflect.get(window, 'frameTimes') as number[];
    Reflect.deleteProperty(window, 'frameTimes');
    return times;
  });
  return times
    .slice(1)
    .map((time, index) => time - times[index]!)
    .sort((a, b) => a - b);
}

export const rows: Row[] = [
  {
    name: 'stream',
    unit: 'ms',
    limit: 2,
    async measure() {
      const { page, next } = await openWindow(1);
      await openThread(page, next(LONG_ITEMS));
      const idle = await framesDuring(page, () => sleep(IDLE_MS));
      const typing = () => Promise.all([page.press('a'), sleep(KEYSTROKE_PAUSE_MS)]);
      const busy = await framesDuring(page, () => streamAnswer(page, typing));
      if (!(await page.valueOf('消息'))) throw new Error('Nothing was typed into the composer');
      return {
        ours: busy[Math.floor(busy.length * 0.95)]!,
        baseline: idle.reduce((sum, frame) => sum + frame) / idle.length,
      };
    },
  },
  {
    name: 'stream_growth',
    unit: 'ms',
    limit: 1.5,
    async measure() {
      const rounds = 3;
      const { app, page, next } = await openWindow(rounds);
      const cpuOfAnswer = async (items: number) => {
        await openThread(page, next(items));
        const processes = windowProcesses(app.pid);
        const before = cpuMilliseconds(processes);
        await streamAnswer(page, () => sleep(500));
        return cpuMilliseconds(processes) - before;
      };
      return medianOfTurns(rounds, {
        ours: () => cpuOfAnswer(LONG_ITEMS),
        baseline: () => cpuOfAnswer(SHORT_ITEMS),
      });
    },
  },
  {
    name: 'open_thread',
    unit: 'ms',
    limit: 5,
    async measure() {
      const rounds = 7;
      const { page, next } = await openWindow(rounds);
      return medianOfTurns(rounds, {
        ours: () => openThread(page, next(LONG_ITEMS)),
        baseline: () => openThread(page, next(SHORT_ITEMS)),
      });
    },
  },
];
