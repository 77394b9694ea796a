// What the chat does with a hostile answer, a failing model service, and an agent that dies.
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { Settings } from '../../frontend/src/bridge/app.ts';
import type { AssistantStatus } from '../../frontend/src/bridge/assistant.ts';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import { closing } from '../harness/cleanup.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { png } from '../stand-ins/lib/png.ts';
import { startModelService } from '../stand-ins/model/server.ts';
import { refuseWith, run, say, sayInPieces, silentFor, stall } from '../stand-ins/model/steps.ts';

const REASONING_IN_SILENCE_MS = 70_000;

const HOSTILE = String.raw`<img src=x onerror="window.hacked = true"><script>window.hacked = true</script>

[脚本](javascript:window.hacked=true) [共享](\\evil\share\a.exe) ![](file:////evil/a.png)

[网站](https://example.com/a) [文档](./说明.txt) ![本地图](./图.png)`;

test('a hostile answer runs and opens nothing, while honest links and pictures work', async () => {
  const { page, model, home, workDir } = await openAssistant();
  const opened = home.recordOpened();
  const document = home.write(join(workDir, '说明.txt'), '说明');
  home.write(join(workDir, '图.png'), png());
  model.script('网页', [say(HOSTILE)]);
  await sendMessage(page, '读一下这个网页');

  await page.waitForText('<script>window.hacked = true</script>');
  await page.click('共享');
  await page.waitForText('这是网络共享上的路径');
  await page.click('网站');
  await page.click('文档');
  await expect.poll(() => opened().sort()).toEqual([document, 'https://example.com/a']);
  await page.waitFor({ css: 'img[alt=本地图][src^="data:image/png"]' });
  const outcome = await page.evaluate(() => ({
    hacked: 'hacked' in window,
    addresses: [...window.document.querySelectorAll('article a')].map((link) => link.getAttribute('href')),
  }));
  expect(outcome).toEqual({ hacked: false, addresses: ['#', 'https://example.com/a', '#'] });
});

test('a refusal and a dead agent are told, and a restart brings the history back', async () => {
  const { app, page, model } = await openAssistant();
  model.script('被拒', [refuseWith(400, '余额不足')]);
  model.script('卡住', [stall()]);
  await sendMessage(page, '你好');
  await page.waitForText('用时');
  await sendMessage(page, '被拒');
  await page.waitForText('余额不足');
  await expect.poll(() => page.has('停止')).toBe(false);
  expect((await page.text()).match(/.*余额不足.*/g)).toEqual(['余额不足']);

  await sendMessage(page, '卡住');
  await expect.poll(() => model.turns.at(-1)?.prompt).toBe('卡住');
  process.kill(Number(await output('pgrep', ['--parent', String(app.pid), 'codex'])), 'SIGKILL');
  await page.waitForText('助手进程退出了');
  expect([await page.has('消息'), await page.shows('工作中')]).toEqual([false, false]);

  await page.click('重新启动');
  await sendMessage(page, '还在吗');
  await page.waitForText(/收到：你好[^]*收到：还在吗/);
  expect(JSON.stringify(model.turns.at(-1)?.body.input)).toContain('收到：你好');
});

test('a broken stream is retried under one quiet line, which goes once the answer comes', async () => {
  const { page, model } = await openAssistant();
  const reconnected = Promise.withResolvers();
  let attempts = 0;
  model.script('断线', [
    { play: (answer) => (attempts++ === 0 ? answer.breakOff() : reconnected.promise) },
    say('接上了'),
  ]);
  await sendMessage(page, '断线');
  await page.waitForText('连接模型服务中断，正在重试…');
  expect((await page.text()).match(/正在重试/g)).toEqual(['正在重试']);
  reconnected.resolve(null);
  await page.waitForText('接上了');
  expect(await page.shows('正在重试')).toBe(false);
  expect(attempts).toBe(2);
});

test("the user's own model service takes over once the running turn has ended, and never sees the account's key", async () => {
  const { page, model } = await openAssistant();
  const own = closing(await startModelService());
  const rest = Promise.withResolvers();
  model.script('长活', [sayInPieces('做到一半', rest.promise, '，做完了')]);
  const save = async (fields: Record<string, string>) => {
    await page.click('设置');
    await page.click('助手');
    for (const [label, text] of Object.entries(fields)) await page.fill(label, text);
    await page.click('保存并重启助手');
  };

  await sendMessage(page, '长活');
  await page.waitForText('做到一半');
  await save({ 'API 地址': own.baseUrl, 'API Key': own.apiKey });
  await page.waitForText('等助手手上的事做完就生效');
  await page.press('Escape');
  const agentLines = await page.record('assistant://message');
  rest.resolve(null);
  await page.waitForText('做到一半，做完了');
  // Only the greeting of a freshly started agent names a user agent.
  await expect
    .poll(async () => (await agentLines()).some((line) => String(line).includes('userAgent')))
    .toBe(true);
  await sendMessage(page, '换好了吗');
  await page.waitForText('收到：换好了吗');
  expect(own.turns).toHaveLength(1);

  await page.click('设置');
  await page.click('助手');
  await page.click('改用 Zelvik');
  await page.waitForText('已改用 Zelvik 提供的接口');
  await page.press('Escape');
  await save({ 'API 地址': own.baseUrl });
  await page.waitForText('还没有填写');
  await page.press('Escape');
  await page.waitForText('助手还没配好');
  expect(own.calls().filter((call) => call.bearer() === model.apiKey)).toEqual([]);
});

test("a stale copy of the settings that names another host is not given the account's key", async () => {
  const { page } = await openAssistant();
  const stale = await page.invoke<Settings>('get_settings');
  stale.assistant.base_url = 'https://other.example/v1';
  await page.invoke('set_settings', { settings: stale });
  expect(await page.invoke<AssistantStatus>('assistant_status')).toMatchObject({
    base_url: 'https://other.example/v1',
    has_key: false,
    managed: false,
  });
});

test('a command that the agent runs does not see the model key in its environment', async () => {
  const { page, model } = await openAssistant();
  model.script('环境', [run('env'), say('看过了')]);
  await sendMessage(page, '看看环境变量');
  await page.waitForText('看过了');
  const printed = model.turns.at(-1)?.results.join('\n') ?? '';
  expect(printed).toContain(`WYV_BASE_URL=${model.baseUrl}`);
  expect(printed).not.toContain(model.apiKey);
});

test(
  'a model that reasons in silence for more than a minute still finishes the turn',
  async () => {
    const { page, model } = await openAssistant();
    model.script('想久一点', [silentFor(REASONING_IN_SILENCE_MS), say('想好了')]);
    await sendMessage(page, '想久一点');
    await waitUntil('the answer after the silence', () => page.shows('想好了'), REASONING_IN_SILENCE_MS * 2);
    expect(model.turns.filter((turn) => turn.prompt === '想久一点')).toHaveLength(1);
  },
  REASONING_IN_SILENCE_MS * 3,
);

test('an address saved without a key lets the running turn finish before the agent stops', async () => {
  const { page, model } = await openAssistant();
  const own = closing(await startModelService());
  const rest = Promise.withResolvers();
  model.script('长活', [sayInPieces('做到一半', rest.promise, '，做完了')]);
  await sendMessage(page, '长活');
  await page.waitForText('做到一半');

  await page.click('设置');
  await page.click('助手');
  await page.fill('API 地址', own.baseUrl);
  await page.click('保存并重启助手');
  await page.waitForText('还缺 API Key，助手做完手上的事就停下');
  await page.press('Escape');
  rest.resolve(null);
  await page.waitForText('做到一半，做完了');
  await page.waitForText('助手还没配好');
  expect(await page.shows('没做完')).toBe(false);
  expect(own.turns).toHaveLength(0);
});
