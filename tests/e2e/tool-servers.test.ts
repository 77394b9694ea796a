// The tool servers in real conversations: the real agent, the real browser server, and Chromium.
import { spawnSync } from 'node:child_process';
import { cpSync, globSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { assistantHome, openAssistant, sendMessage } from '../harness/assistant.ts';
import { closing } from '../harness/cleanup.ts';
import type { Page } from '../harness/page.ts';
import { startSignInSite } from '../stand-ins/engine/sign-in-site.ts';
import { callTool, run, say, waitFor } from '../stand-ins/model/steps.ts';

const PASSWORD = 'hunter2-Zq9!';

/** The width, and the colour of the top left corner, of each picture that the chat has drawn. */
const pictures = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLImageElement>('main img[src^="data:"]')].map((image) => {
      const canvas = document.createElement('canvas').getContext('2d')!;
      canvas.drawImage(image, 0, 0);
      return { width: image.naturalWidth, corner: [...canvas.getImageData(2, 2, 1, 1).data].slice(0, 3) };
    }),
  );

const near = (colour: number[]) => colour.map((channel) => expect.closeTo(channel, -1));
const SITE_BLUE = near([0x1f, 0x6f, 0xeb]);

test('the user signs in to a site through the chat, unseen by the model, and gets a picture', async () => {
  const site = closing(await startSignInSite());
  site.careless = true;
  const { app, page, home, model } = await openAssistant();
  const watched = Promise.withResolvers<void>();
  model.script('登录', [
    callTool('playwright/browser_navigate', { url: site.url }),
    waitFor(watched.promise),
    callTool('playwright/browser_ask_user', {
      message: '请登录示例商城',
      fields: [
        { label: '账号', target: 'input[name=account]' },
        { label: '密码', target: 'input[name=password]' },
      ],
      submit: 'button',
    }),
    callTool('playwright/browser_snapshot'),
    run('cat .playwright-mcp/*'),
    callTool('imagegen/generate_image', { prompt: '日落' }),
    say('都办好了'),
  ]);

  await sendMessage(page, '帮我登录，再画张图');
  await page.waitForText('示例商城 · 127.0.0.1');
  await expect.poll(() => pictures(page)).toMatchObject([{ corner: SITE_BLUE }]);
  watched.resolve();

  await page.waitForText('密码只填进去，不会发给 AI。填完会点页面上的「登录」。');
  await page.fill({ css: 'main form input' }, 'ann');
  await page.fill({ css: 'main input[type=password]' }, PASSWORD);
  await page.click('填进去');
  await page.waitForText('都办好了');
  expect(site.signIns).toEqual([{ account: 'ann', password: PASSWORD }]);
  await expect.poll(() => pictures(page)).toContainEqual({ width: 256, corner: near([91, 110, 219]) });

  // The site does repeat the password, and the model did read that page, both ways.
  const [, , snapshot, savedFiles] = model.turns.at(-1)?.results ?? [];
  expect([snapshot, savedFiles]).toEqual(Array(2).fill(expect.stringContaining('你的密码是 ••••••')));
  expect(model.received('hunter2')).toBe(false);
  const records = globSync(join(home.dataDir, '{app.log,live/*.jsonl,codex/**/*.{jsonl,sqlite,sqlite-wal}}'));
  expect(records.join()).toMatch(/sessions.*\.jsonl/);
  expect(records.filter((file) => readFileSync(file).includes('hunter2'))).toEqual([]);

  const browserRuns = () => spawnSync('pgrep', ['-f', 'chromium.*--user-data-dir']).status === 0;
  expect(browserRuns()).toBe(true);
  await app.quit();
  await expect.poll(browserRuns).toBe(false);
});

test('a QR card goes away by itself once the code is scanned', async () => {
  const site = closing(await startSignInSite());
  const { page, model } = await openAssistant();
  model.script('扫码', [
    callTool('playwright/browser_navigate', { url: `${site.url}/qr` }),
    callTool('playwright/browser_ask_user_scan', { message: '请用商城 App 扫一扫', target: '#code' }),
    say((turn) => `结果：${turn.results[1]}`),
  ]);
  await sendMessage(page, '扫码');
  await page.waitForText('二维码来自 127.0.0.1');
  await expect.poll(() => pictures(page)).toMatchObject([{ corner: [255, 255, 255] }]);

  const [first] = await pictures(page);
  site.code = 'A longer code';
  await expect.poll(async () => (await pictures(page))[0]?.width).toBeGreaterThan(first?.width ?? 0);
  site.code = 'scanned';
  await page.waitForText('用户扫完了');
  await page.waitForNoText('扫好了');
});

test('a desktop server that the packager supplied is checked, asked for, and watched', async () => {
  const { home, model } = await assistantHome();
  const resources = join(home.installation, 'resources');
  const built = realpathSync(resources);
  rmSync(resources);
  cpSync(join(built, 'live'), join(resources, 'live'), { recursive: true });
  const launcher = join(
    resources,
    'mcp/computer-use/node_modules/@zavora-ai/computer-use-mcp/dist/launch.js',
  );
  home.write(launcher, `import(${JSON.stringify(resolve('tests/stand-ins/engine/desktop-server.ts'))});`);
  const { page } = await App.launch(home);

  const watched = Promise.withResolvers<void>();
  const click = callTool('computer/click', { box: 'account', app: '记事本' });
  const type = callTool('computer/type', { text: 'ann' });
  model.script('先试', [click, say((turn) => `结果：${turn.results[0]}`)]);
  model.script('再来', [click, type, waitFor(watched.promise), say('点好了')]);

  // In the default mode the agent approves the step by itself; the takeover is still the user's to grant.
  await sendMessage(page, '先试一下');
  await page.waitForText('允许助手操作这台电脑吗？');
  // What the chat says of desktop control holds on Windows, and its stop is the composer's own.
  const foreign = /macOS|Ctrl|Esc|系统设置|屏幕录制|辅助功能|状态卡片/;
  const stop = '点输入框右下角的「停止」（方块按钮）';
  expect([await page.shows(stop), await page.shows(foreign), await page.has('停止')]).toEqual([
    true,
    false,
    true,
  ]);
  await page.screenshotAtSizes('desktop-takeover');
  await page.click('先不用');
  await page.waitForText('用户现在不想让你操作这台电脑');
  await sendMessage(page, '再来');
  await page.click('开始操作');
  await expect
    .poll(() => model.turns.at(-1)?.results)
    .toEqual([expect.stringContaining('clicked'), expect.stringContaining('typed')]);
  await expect.poll(() => pictures(page)).toMatchObject([{ width: 320 }]);
  watched.resolve();
  await page.waitForText('点好了');

  model.script('拦下', [callTool('computer/locked', {}), say('没做成')]);
  await sendMessage(page, '拦下');
  await page.waitForText('桌面操控没有权限做这一步');
  expect(await page.shows(foreign)).toBe(false);
  await page.screenshotAtSizes('desktop-refused');
  model.script('叫停', [callTool('computer/stopped', {}), say('停了')]);
  await sendMessage(page, '叫停');
  await page.waitForText('桌面操控在这个会话里停了');
  expect([await page.shows(stop), await page.shows(foreign)]).toEqual([true, false]);
  await page.screenshotAtSizes('desktop-stopped');
  await page.click('去检查');

  await page.waitForText('一切正常');
});
