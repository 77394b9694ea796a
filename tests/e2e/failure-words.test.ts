// Failures that a user meets, told in words that say what failed and what to do; the system's or the
// server's own text stays behind them, under 技术细节 or in the log.
import { expect, test } from 'vitest';
import { signedInHome, signedOutHome } from '../harness/account.ts';
import { App } from '../harness/app.ts';
import { assistantHome } from '../harness/assistant.ts';
import type { Home } from '../harness/home.ts';
import type { Page } from '../harness/page.ts';
import { publishVoice } from '../stand-ins/voice/component.ts';

const MICROPHONE = '语音输入：点一下开始说，说完会自己停';
const MANIFEST_PATH = 'GET /v1/assistant/engine/:platform';
const VOICE_MANIFEST_PATH = 'GET /v1/voice/engine/:platform';
/** A manifest whose version is a number, as a server that was set up by hand may well publish it. */
const mistyped = { platform: 'x86_64-pc-windows-msvc', version: 3, files: [] };
const RAW = /Couldn't connect|Empty reply|HTTP 5\d\d|invalid type|状态码|缺少签名|签名长度|xdg-open/;

async function openSettingsPage(page: Page, label: string) {
  await page.click('设置');
  await page.click(label);
}

const bodyText = (page: Page) => page.evaluate(() => document.body.innerText);

/** The program in a window of 860 x 600, where the words have the least room. */
async function launchSmall(home: Home) {
  const app = await App.launch(home);
  await app.page.resize(860, 600);
  return app;
}

test('a sign-in that the server fails or refuses is not blamed on the network', async () => {
  const { home, server } = await signedOutHome();
  const { page } = await launchSmall(home);
  await page.fill('你的邮箱', 'li@mail.example');

  // A server that fails often ends its connection before its answer is whole.
  const cutShort = { 'Content-Length': '1000', Connection: 'close' };
  server.failNext('POST /v1/auth/email/start', { status: 500, body: '<html>', headers: cutShort });
  await page.click('发送验证码');
  await page.waitForText('服务器暂时出了点问题，稍后再试');
  await page.screenshot('words/sign-in-500.png');
  server.failNext('POST /v1/auth/email/start', { status: 502 });
  await page.click('发送验证码');
  await page.waitForText('服务器暂时出了点问题，稍后再试');
  server.failNext('POST /v1/auth/email/start', { status: 403, json: { message: '这个邮箱不能注册' } });
  await page.click('发送验证码');
  await page.waitForText('这个邮箱不能注册');
  expect(await bodyText(page)).not.toMatch(/网络不太稳/);

  await page.click('发送验证码');
  await page.waitForText('验证码已发到 li@mail.example');
});

test('a sync that fails says why in words, and the library keeps its own text in the log', async () => {
  const { home, server } = await signedInHome();
  const app = await launchSmall(home);
  const { page } = app;
  await page.click('展开网络设置');

  server.failNext('GET /v1/profile', 'drop');
  await page.click('立即同步');
  await page.waitForText('同步失败：服务器没有回完话就断开了，稍后再试');
  await page.screenshot('words/sync-dropped.png');
  server.failNext('GET /v1/profile', { status: 500 });
  await page.click('立即同步');
  await page.waitForText('同步失败：服务器暂时出了点问题，稍后再试');
  server.failNext('GET /v1/profile', { json: { singbox: {} } });
  await page.click('立即同步');
  await page.waitForText('同步失败：服务器发来的配置没通过签名校验，没有采用。稍后再试；还不行就联系管理员');
  expect(await bodyText(page)).not.toMatch(RAW);
  expect(app.log()).toMatch(/Empty reply from server/);
  expect(app.log()).toMatch(/HTTP 500/);
});

test('the engine card says in words why nothing can be downloaded, with the detail folded away', async () => {
  const { home, server } = await assistantHome({ agent: 'none' });
  const app = await launchSmall(home);
  const { page } = app;
  await page.waitForText('服务端还没有发布这台电脑能用的引擎');

  server.failNext(MANIFEST_PATH, server.signed(mistyped));
  await page.click('重试');
  await page.waitForText('服务端发布的引擎清单读不懂，没有下载。请联系管理员');
  expect(await bodyText(page)).not.toMatch(RAW);
  await page.click('技术细节');
  await page.waitForText('invalid type: integer `3`, expected a string');
  await page.screenshot('words/engine-card.png');

  server.failNext(MANIFEST_PATH, { status: 500 });
  await page.click('重试');
  await page.waitForText('服务器暂时出了点问题，稍后再试');
  // The detail that was opened stays open.
  await page.waitForText('HTTP 500');
});

test('the voice card and the voice toast say in words that the manifest is broken', async () => {
  const { home, server } = await assistantHome();
  const app = await launchSmall(home);
  const { page } = app;

  // The voice card above the composer, when the microphone is pressed.
  server.failNext(VOICE_MANIFEST_PATH, server.signed(mistyped));
  await page.click(MICROPHONE);
  await page.waitForText('语音组件暂时下载不了');
  await page.waitForText('服务端发布的语音组件清单读不懂，没有下载。请联系管理员');
  expect(await bodyText(page)).not.toMatch(RAW);
  await page.click('技术细节');
  await page.waitForText('invalid type: integer `3`, expected a string');
  await page.screenshot('words/voice-card.png');
  await page.click('关闭');

  // The settings' row offers the download, and the manifest breaks before it is taken: a toast.
  await publishVoice(server);
  await openSettingsPage(page, '助手');
  await page.waitForText(/没下载（约 \d+ MB）/);
  server.failNext(VOICE_MANIFEST_PATH, server.signed(mistyped));
  await page.click({ name: '下载', within: '语音输入' });
  await page.waitForText('服务端发布的语音组件清单读不懂，没有下载。请联系管理员');
  await page.screenshot('words/voice-toast.png');
  expect(await bodyText(page)).not.toMatch(RAW);
  expect(app.log()).toMatch(/voice_install: .*invalid type: integer `3`/);
});

test('an expert import that the server fails says so in words', async () => {
  const { home, server } = await assistantHome({ agent: 'none' });
  const { page } = await launchSmall(home);
  server.failNext('GET /v1/experts/code/:code', { status: 502 });
  await page.click('导入专家（输入朋友给的分享码）');
  await page.fill('第 1 位', '7K2QMX');
  await page.waitForText('服务器暂时出了点问题，稍后再试');
  await page.screenshot('words/expert-import-502.png');
  expect(await bodyText(page)).not.toMatch(/502/);
});

test('运行日志 → 打开目录 opens the folder with the opener that files use, and says so in words when there is none', async () => {
  const { home } = await signedInHome();
  const opened = home.recordOpened({ desktop: 3 });
  const app = await launchSmall(home);
  const { page } = app;
  await openSettingsPage(page, '运行日志');
  await page.click('打开目录');
  await page.waitForText('这台电脑上没有找到能打开文件夹的程序。「com.zelvik.desktop」在');
  await page.screenshot('words/logs-no-opener.png');
  expect(opened()).toEqual([home.dataDir]);
  expect(await bodyText(page)).not.toMatch(RAW);
  expect(app.log()).toContain('xdg-open found no program for it');
});

test('a login item that the system does not take leaves 开机自动启动 off, and says so in words', async () => {
  const { home } = await signedInHome();
  home.write('.config/autostart', 'a file where the folder should be');
  const app = await launchSmall(home);
  const { page } = app;
  await openSettingsPage(page, '常规');
  await page.click('开机自动启动');
  await page.waitForText('没能开启开机启动：系统没让 Zelvik 加进启动项，这个设置没有改。稍后再试一次');
  await page.screenshot('words/autostart.png');
  expect(await bodyText(page)).not.toMatch(/Not a directory/);
  expect(app.log()).toContain('Not a directory');
  expect(JSON.parse(home.readData('settings.json')).autostart ?? false).toBe(false);
});
