// The assistant's engine: downloading it, running it, and what happens when it or its model fails.
import { spawnSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { AssistantStatus, EngineStatus } from '../../frontend/src/bridge/assistant.ts';
import { App } from '../harness/app.ts';
import { assistantHome, openAssistant, sendMessage } from '../harness/assistant.ts';
import { publishEngine } from '../stand-ins/engine/engine.ts';

const agentIds = () =>
  spawnSync('pgrep', ['-f', 'app-server$'], { encoding: 'utf8' }).stdout.match(/\d+/g) ?? [];

test('a new user downloads the engine and gets an answer; quitting ends the agent', async () => {
  const { home, server, model } = await assistantHome({ agent: 'none' });
  const app = await App.launch(home);
  const { page } = app;
  const engineStatus = () => page.invoke<EngineStatus>('assistant_engine_status');
  await page.waitForText('服务端还没有发布这台电脑能用的引擎');

  const { files } = await publishEngine(server);
  await page.click('重试');
  await page.waitForText('助手还没下载');
  expect(await engineStatus()).toMatchObject({
    installed: false,
    complete: false,
    missing: files.map(({ name }) => name),
    download_bytes: files.reduce((sum, { size }) => sum + size, 0),
  });
  await page.resize(860, 600);
  server.failNext('GET /downloads/*name', { status: 503, body: '' });
  await page.click('下载');
  // The composer, which takes nothing yet, points at the button that the gate now shows.
  const placeholder = () =>
    page.evaluate(() => document.querySelector('textarea[aria-label=消息]')!.getAttribute('placeholder'));
  await expect.poll(placeholder).toBe('助手引擎还没下载，点上方的「重试」');
  await page.screenshot('engine-failed-860x600.png');

  const held = Promise.withResolvers<void>();
  server.downloads.holdNextAt = { offset: 1, until: held.promise };
  await page.click('重试');
  // The header says so too; the composer's placeholder is no text of the page.
  await page.waitForText('正在下载助手引擎');
  await page.screenshot('engine-downloading-860x600.png');
  held.resolve();
  await sendMessage(page, '你好');
  await page.waitForText('收到：你好');

  const status = await page.invoke<AssistantStatus>('assistant_status');
  expect(status).toMatchObject({ running: true, binary_version: '0.169.0', managed: true, has_key: true });
  expect(await engineStatus()).toMatchObject({ installed: true, complete: true, available: null });
  expect(home.readData('codex/config.toml') + app.log() + JSON.stringify(status)).not.toContain(model.apiKey);

  rmSync(join(home.dataDir, 'engine/node'));
  home.writeData('engine/codex-code-mode-host', 'cut short');
  expect(await engineStatus()).toMatchObject({
    installed: true,
    complete: false,
    missing: ['codex-code-mode-host', 'node'],
  });

  expect(agentIds()).toHaveLength(1);
  await app.quit();
  expect(agentIds()).toEqual([]);
});

test('lines reach a stuck agent in order, and the window lives meanwhile', async () => {
  const { page } = await openAssistant({ agent: { turns: { 乱码: { raw: '\xff\xfe\n', say: '还活着' } } } });
  await sendMessage(page, '乱码');
  await page.waitForText('还活着');

  const answers = await page.record<string>('assistant://message');
  const ids = Array.from({ length: 100 }, (_, index) => `line-${index}`);
  const agent = Number(agentIds()[0]);
  process.kill(agent, 'SIGSTOP');
  await page.evaluate((ids) => {
    for (const id of ids) {
      const line = JSON.stringify({ id, method: 'ping', params: 'x'.repeat(5000) });
      void window.__ZELVIK__.invoke('assistant_send', { line });
    }
  }, ids);
  expect(await page.invoke('assistant_status')).toMatchObject({ running: true });
  process.kill(agent, 'SIGCONT');

  const answered = async () =>
    (await answers()).map((line) => JSON.parse(line).id).filter((id) => ids.includes(id));
  await expect.poll(answered).toEqual(ids);
});

test('the assistant can change the window layout and restart the program', async () => {
  const { app, page } = await openAssistant({ agent: 'none' });
  for (const [large, size] of [
    [false, [400, 640]],
    [true, [1040, 740]],
  ] as const) {
    await page.invoke('assistant_window', { large });
    await expect.poll(() => page.evaluate(() => [innerWidth, innerHeight])).toEqual(size);
  }

  const restarted = () => spawnSync('pgrep', ['-f', app.home.program], { encoding: 'utf8' }).stdout.trim();
  void page.invoke('assistant_restart').catch(() => {}); // It never answers.
  await app.exited;
  await expect.poll(() => app.log().match(/ starting, /g)).toHaveLength(2);
  process.kill(Number(restarted()));
  await expect.poll(restarted).toBe('');
});
