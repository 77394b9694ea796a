// Scheduled tasks, proposed by the real agent and run as its turns.
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import type { Home } from '../harness/home.ts';
import { recordNotifications } from '../harness/notifications.ts';
import { askToRun, callTool, say, writeFile } from '../stand-ins/model/steps.ts';

const TASK_FILE = 'assistant-tasks.json';
const HOUR = 3_600_000;

interface StoredTask {
  nextRunAt: number;
  runs: { at: number; trigger: string; status: string; outputs: string[] }[];
}

const storedTasks = (home: Home): StoredTask[] =>
  JSON.parse(home.readData(TASK_FILE) || '{"tasks":[]}').tasks;
const runsOf = (home: Home) =>
  storedTasks(home)[0]?.runs.map(({ trigger, status }) => `${trigger} ${status}`);

/** Ends the program, moves the task's next run, and starts the program again in the tray. */
async function restartWithNextRun(app: App, fromNow: number) {
  await app.quit();
  const file = JSON.parse(app.home.readData(TASK_FILE));
  const due = (file.tasks[0].nextRunAt = Date.now() + fromNow);
  app.home.writeData(TASK_FILE, JSON.stringify(file));
  return { due, app: await App.launch(app.home, ['--minimized']) };
}

test('a task from the chat is confirmed, runs with the window hidden, and catches up once', async () => {
  const { app, page, home, model, workDir } = await openAssistant();
  const notifications = await recordNotifications();
  const farFromNow = `${new Date(Date.now() + 6 * HOUR).getHours()}:00`;
  const proposal = {
    action: 'create',
    name: '早报',
    prompt: '汇总询盘',
    schedule: { type: 'daily', times: [farFromNow] },
  };
  model.script('每天', [
    callTool('schedule_task', { ...proposal, schedule: { type: 'daily' } }),
    callTool('schedule_task', proposal),
    say('请在卡片上确认'),
  ]);
  model.script('汇总询盘', [writeFile('询盘.md', '三条'), say('今天有 3 条')]);

  await sendMessage(page, '每天给我一份早报');
  await page.waitForText('请在卡片上确认');
  expect(model.received('参数有问题：schedule.times')).toBe(true);
  expect(storedTasks(home)).toEqual([]);
  await page.click('创建');
  await expect.poll(() => storedTasks(home)).toHaveLength(1);

  const onTime = await restartWithNextRun(app, 4000);
  await expect.poll(notifications).toEqual(['定时任务做完了: 「早报」：今天有 3 条']);
  await expect.poll(() => storedTasks(home)[0]?.runs[0]?.outputs).toEqual([`${workDir}/询盘.md`]);
  expect(storedTasks(home)[0]?.runs[0]?.at).toBeGreaterThanOrEqual(onTime.due);
  expect((await onTime.app.shownWindows()).size).toBe(0);

  const late = await restartWithNextRun(onTime.app, -HOUR);
  await expect.poll(() => runsOf(home)).toEqual(['catchup done', 'schedule done']);
  await late.app.kill();

  const { page: again } = await App.launch(home);
  await again.click('早报 · 做完了，点开看结果');
  await again.waitForText('已创建');
  expect((await again.text()).match(/定时任务「早报」·/g)).toHaveLength(2);
  expect(runsOf(home)).toHaveLength(2);
});

test('a task made in the editor is run by hand, and waits for its approval', async () => {
  const { page, home, model } = await openAssistant();
  const name = '每周一早上的服务器巡检与汇总';
  model.script('查系统', [askToRun('uname'), say('查完了')]);
  await page.resize(860, 600);

  await page.click('新建定时任务');
  await page.fill('名字', name);
  await page.waitForText('写一下每次要它做什么');
  await page.fill({ css: '[role=dialog] textarea' }, '查系统');
  await page.click('每周');
  await page.click('再加一个时间');
  await page.click('先问我');
  await page.click('创建');

  await page.click(`${name} · 每周一 09:00、21:00`);
  await page.click('立即运行');
  await page.waitForText('等你确认');
  await page.click('打开会话');
  await page.click('允许');
  await page.waitForText('查完了');
  await expect.poll(() => runsOf(home)).toEqual(['manual done']);
  // The run's chip has the room for its whole text.
  const chip = await page.evaluate(() => {
    const texts = [...document.querySelectorAll('[role=log] span')].filter(
      (span) => span.childElementCount === 0 && span.textContent?.startsWith('定时任务「'),
    );
    return { shown: texts.at(-1)!.clientWidth, whole: texts.at(-1)!.scrollWidth };
  });
  expect(chip.whole).toBeLessThanOrEqual(chip.shown);
});
