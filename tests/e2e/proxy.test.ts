import { spawnSync } from 'node:child_process';
import { existsSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, onTestFinished, test } from 'vitest';
import { App } from '../harness/app.ts';
import type { Home } from '../harness/home.ts';
import { closing } from '../harness/cleanup.ts';
import { corePids, fetchThrough, proxyHome, statusOf, systemProxy } from '../harness/network.ts';
import type { Page } from '../harness/page.ts';
import { waitUntil } from '../harness/wait.ts';
import { STAND_IN_CORE } from '../stand-ins/core/install.ts';
import { EMPTY_RULE_SET, profileWith } from '../stand-ins/core/profile.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { StandIn } from '../stand-ins/lib/server.ts';

const trayShows = (app: App, text: string, checked = false) =>
  waitUntil(`${text} in the tray`, async () =>
    (await app.tray.entries()).some((entry) => entry.text === text && entry.checked === checked),
  );

/** The mode that the core itself reports. */
async function coreMode(home: Home): Promise<string> {
  const { external_controller: address, secret } = JSON.parse(home.readData('config.json')).experimental
    .clash_api;
  const answer = await fetch(`http://${address}/configs`, { headers: { authorization: `Bearer ${secret}` } });
  return (await answer.json()).mode;
}

/** The program, connected, with the network panel open at 860 x 600. */
async function connectedPanel(home: Home): Promise<App> {
  const app = await App.launch(home);
  await app.page.resize(860, 600);
  await app.page.click('连接');
  await app.page.waitForText('已连接');
  await app.page.click('展开网络设置');
  return app;
}

const pressedMode = (app: App) =>
  app.page.evaluate(() => document.querySelector('[aria-label=模式] [aria-pressed=true]')!.textContent);

/** Where each element, found by its selector, is drawn: its box and the focus ring around it. */
const drawnAt = (page: Page, ...selectors: string[]) =>
  page.evaluate(
    (selectors) =>
      selectors.map((css) => {
        const element = document.querySelector(css)!;
        const { outlineStyle, outlineWidth, outlineOffset } = getComputedStyle(element);
        const ring = outlineStyle === 'none' ? 0 : parseFloat(outlineWidth) + parseFloat(outlineOffset);
        const { left, right, top, bottom } = element.getBoundingClientRect();
        return { left: left - ring, right: right + ring, top: top - ring, bottom: bottom + ring };
      }),
    selectors,
  );
type Drawn = Awaited<ReturnType<typeof drawnAt>>[number];
const apart = (a: Drawn, b: Drawn) =>
  a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;

test('one click carries traffic, and quitting gives the machine its network back', async () => {
  const rules = closing(await new StandIn().listen());
  rules.route('GET /cn.srs', () => ({ body: EMPTY_RULE_SET }));
  const { home } = await proxyHome({
    profile: profileWith({ ruleSets: { 'geosite-cn': `${rules.url}/cn.srs` } }),
  });
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;

  await page.click('连接');
  await page.waitForText('已连接');
  expect(await systemProxy(home)).toBe('127.0.0.1:17890');
  expect(home.readData('config.json')).toContain(join(home.dataDir, 'rulesets/v4/geosite-cn.srs'));
  expect(statSync(join(home.dataDir, 'config.json')).mode & 0o077).toBe(0);
  expect(await fetchThrough('socks5://127.0.0.1:17890')).toBe(100);
  await waitUntil('a speed on the pill', async () => {
    expect(await fetchThrough('http://127.0.0.1:17890', 200_000)).toBe(200_000);
    return page.shows(/↓ [\d.]+ [KM]B\/s · /);
  });

  await page.click('展开网络设置');
  await page.click('全局代理');
  await trayShows(app, '全局代理', true);
  await app.tray.click('智能分流');
  await page.waitFor({ css: '[aria-label=模式] :first-child[aria-pressed=true]' });
  await page.choose('线路', '新加坡 02');
  await page.waitForText('/s · 新加坡 02');
  await trayShows(app, '已连接 · 系统代理 · 新加坡 02');

  await app.tray.click('断开连接');
  await page.waitForText('未连接');
  expect(await systemProxy(home)).toBeNull();
  await app.tray.click('连接');
  await page.waitForText('已连接');

  expect(await app.quit()).toBe(0);
  expect([await systemProxy(home), await corePids()]).toEqual([null, []]);
});

test('a change of line that a stopped core cannot answer is shown as it turns out', async () => {
  const { home } = await proxyHome();
  await startInternet(home);
  const { page } = await App.launch(home);
  await page.resize(860, 600);
  await page.click('连接');
  await page.waitForText('已连接');
  // The pill's focus ring, as the keyboard brings it, stays clear of the button beside it.
  await page.evaluate(() => document.querySelector<HTMLElement>('[title=断开连接]')!.focus());
  await page.press('Shift+Tab');
  const [ring, disconnect] = await drawnAt(page, '[title=展开网络设置]:focus-visible', '[title=断开连接]');
  expect(apart(ring!, disconnect!)).toBe(true);
  await page.screenshot('pill-focused-860x600.png');
  await page.click('展开网络设置');
  const listed = () => page.valueOf({ css: 'select[aria-label=线路]' });
  const options = () => document.querySelector('[aria-label=线路]')!.textContent;
  await waitUntil('the lines in the list', async () => (await page.evaluate(options)).includes('新加坡 02'));
  const before = await listed();
  expect(before).not.toBe('新加坡 02');

  const [core] = await corePids();
  process.kill(core!, 'SIGSTOP');
  onTestFinished(() => void spawnSync('kill', ['-CONT', String(core)]));
  await page.choose('线路', '新加坡 02');
  await page.waitForText('正在换到「新加坡 02」，等内核回应…');
  expect(await listed()).toBe(before);
  await page.waitForText('内核没有及时回应，还不知道有没有换到「新加坡 02」');
  expect(await listed()).toBe(before);
  await page.waitForText('正在换到「新加坡 02」，等内核回应…');
  const [toast, panel] = await drawnAt(page, '[role=status] > div', '[role=dialog][aria-label=网络设置]');
  expect(apart(toast!, panel!)).toBe(true);
  await page.screenshot('line-unanswered-860x600.png');

  // The core gets to the request once it runs again.
  process.kill(core!, 'SIGCONT');
  await page.waitForText('已换到「新加坡 02」');
  expect(await listed()).toBe('新加坡 02');
  expect(await page.shows('等内核回应')).toBe(false);
  await page.screenshot('line-made-late-860x600.png');
});

test('a change of mode that a stopped core cannot answer is shown as it turns out', async () => {
  const { home } = await proxyHome();
  await startInternet(home);
  const app = await connectedPanel(home);
  const { page } = app;
  await page.waitFor({ css: '[aria-label=模式] :first-child[aria-pressed=true]' });

  const [core] = await corePids();
  process.kill(core!, 'SIGSTOP');
  onTestFinished(() => void spawnSync('kill', ['-CONT', String(core)]));
  await page.click('全局代理');
  // The panel and the tray show the mode in use, and the one pending.
  await page.waitForText('正在切到「全局代理」，等内核回应…');
  expect(await pressedMode(app)).toBe('智能分流');
  await trayShows(app, '全局代理（切换中…）');
  await trayShows(app, '智能分流', true);
  await page.screenshot('mode-pending-860x600.png');
  await page.waitForText('内核没有及时回应，还不知道有没有切到「全局代理」');
  expect(await pressedMode(app)).toBe('智能分流');
  await page.waitForText('正在切到「全局代理」，等内核回应…');
  await trayShows(app, '全局代理（切换中…）');
  await page.screenshot('mode-unanswered-860x600.png');

  // The core gets to the request once it runs again, and the screens follow it.
  process.kill(core!, 'SIGCONT');
  await page.waitForText('已切到「全局代理」');
  expect(await pressedMode(app)).toBe('全局代理');
  expect(await page.shows('等内核回应')).toBe(false);
  await trayShows(app, '全局代理', true);
  expect(JSON.parse(home.readData('settings.json')).mode).toBe('global');
  await page.screenshot('mode-made-late-860x600.png');
});

test('of two changes of mode that a slow core overlaps, the last one asked for is the one that stays', async () => {
  const { home } = await proxyHome();
  home.env.ZELVIK_STAND_IN_CORE = JSON.stringify({ slow_mode: 8000 });
  await startInternet(home);
  const app = await connectedPanel(home);
  const { page } = app;

  await page.click('全局代理');
  await page.waitForText('还不知道有没有切到「全局代理」');
  await page.click('智能分流');
  // The core takes the first change late; the screens show it in use, with the second pending.
  await waitUntil('the core in Global', async () => (await coreMode(home)) === 'Global');
  await page.waitFor({ css: '[aria-label=模式] :last-child[aria-pressed=true]' });
  await page.waitForText('正在切到「智能分流」，等内核回应…');
  await trayShows(app, '全局代理', true);
  await trayShows(app, '智能分流（切换中…）');
  await page.screenshot('mode-overlap-860x600.png');

  await waitUntil('the core back in Rule', async () => (await coreMode(home)) === 'Rule');
  await page.waitForText('已切到「智能分流」');
  expect(await pressedMode(app)).toBe('智能分流');
  await trayShows(app, '智能分流', true);
  expect(JSON.parse(home.readData('settings.json')).mode).toBe('rule');
  expect(await coreMode(home)).toBe('Rule');
});

test('a restart that the assistant asks for gives the machine its network back before the program starts again', async () => {
  const { home } = await proxyHome();
  const app = await App.launch(home);
  await app.page.click('连接');
  await app.page.waitForText('已连接');
  void app.page.invoke('assistant_restart').catch(() => {}); // It never answers.
  expect(await app.exited).toBe(0);
  const restarted = () => spawnSync('pgrep', ['-f', home.program], { encoding: 'utf8' }).stdout.trim();
  await expect.poll(() => app.log().match(/ starting, /g)).toHaveLength(2);
  const [, before, after] = app.log().split(/.* starting, .*\n/);
  expect(before).toMatch(/system proxy disabled[^]*disconnected/);
  expect(after).not.toContain('left the system proxy on');
  process.kill(Number(restarted()));
  await expect.poll(restarted).toBe('');
});

test('the reachability, health and log screens tell what is wrong and what is well', async () => {
  const advertising = { domain_suffix: ['doubleclick.net'], action: 'reject' };
  const { home } = await proxyHome({ core: STAND_IN_CORE, profile: profileWith({ rules: [advertising] }) });
  const internet = await startInternet(home);
  internet.walled = true;
  const { page } = await App.launch(home);

  await page.waitForText('外网打不开');
  await page.click('展开网络设置');
  await page.waitForText('6 个常用境外网站，一个都打不开');
  internet.walled = false;
  await page.click('连接');
  await page.waitForText('外网畅通');
  await page.click('测速');
  await page.waitForText('测速完成：最快的是 东京 01（60 ms）');
  const options = () => document.querySelector('[aria-label=线路]')!.textContent;
  await waitUntil('a delay in the list', async () =>
    (await page.evaluate(options)).includes('东京 01  60 ms'),
  );
  await page.press('Escape');

  await page.click('设置');
  await page.click('线路');
  await page.waitForText('断开连接后才能修改');
  await page.click('网络体检');
  await page.waitForText('一切正常，可以放心使用');
  await page.waitForText('8 个样本全部符合预期');
  // The sign-in has just synced, which the check says as the rest of the window does.
  await page.waitForText(/条线路，刚刚同步/);
  await page.resize(860, 600);
  await page.screenshot('health-860x600.png');
  await page.click('运行日志');
  await page.waitForText(/\[core\] .*inbound connection to github\.com:443/);
});

test('the health check asks for a fitting core when the one beside the program is of another line', async () => {
  const advertising = { domain_suffix: ['doubleclick.net'], action: 'reject' };
  const { home } = await proxyHome({ core: STAND_IN_CORE, profile: profileWith({ rules: [advertising] }) });
  home.env.ZELVIK_STAND_IN_CORE = JSON.stringify({ version: '1.11.3' });
  await startInternet(home);
  const { page } = await App.launch(home);
  await page.click('连接');
  await page.waitForText('已连接');
  await page.click('设置');
  await page.click('线路');
  await page.click('网络体检');
  await page.waitForText('sing-box 1.11.3 运行中，本程序只支持 1.12 和 1.13');
  await page.waitForText('重新安装本程序就能换上配套的内核');
  await page.waitForText('基本可用，有 1 项需要留意');
});

test('a profile that the core beside the program would refuse is refused in words to pass on', async () => {
  const profile = profileWith({});
  Object.assign(profile.singbox, { dns: { servers: [{ tag: 'old', address: '223.5.5.5' }] } });
  const { home } = await proxyHome({ core: STAND_IN_CORE, profile });
  await startInternet(home);
  const { page } = await App.launch(home);
  await page.click('连接');
  await page.waitForText('连接失败');
  await page.click('展开网络设置');
  await page.waitForText(
    '线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：sing-box 1.13.2 不接受 dns.servers[0] 处的旧写法 DNS 服务器（没有 type）',
  );

  // A core of 1.12 runs it, and the log says that 1.13 will not.
  writeFileSync(join(home.installation, 'sing-box.version'), '1.12.24');
  await page.invoke('connect');
  await page.waitForText('已连接');
  expect(await page.invoke('get_logs')).toContainEqual(
    expect.stringContaining('线路配置：sing-box 1.12.24 会运行 dns.servers[0] 处的旧写法 DNS 服务器'),
  );
});

test('a core that dies, or a desktop that is killed, leaves no proxy behind', async () => {
  const { home } = await proxyHome({ settings: { auto_connect: true } });
  await startInternet(home);
  const first = await App.launch(home);
  await first.page.waitForText('已连接');
  process.kill((await corePids())[0]!, 'SIGKILL');
  await first.page.waitForText('连接失败');
  await first.page.click('展开网络设置');
  await first.page.waitForText('内核意外退出了，网络已断开。点「连接」再连一次');
  expect(await systemProxy(home)).toBeNull();

  await first.page.invoke('connect');
  await first.kill();
  expect([await systemProxy(home), (await corePids()).length]).toEqual(['127.0.0.1:17890', 1]);

  home.writeData('settings.json', '{"auto_connect": false}');
  const second = await App.launch(home);
  expect([await systemProxy(home), await corePids()]).toEqual([null, []]);
  expect(existsSync(join(home.dataDir, 'sysproxy.on'))).toBe(false);
  expect((await statusOf(second)).phase).toBe('idle');
});

test('a core that stalls is named on the pill and in the tray, which recover by themselves once it runs again', async () => {
  const { home } = await proxyHome({ core: STAND_IN_CORE });
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;
  await page.resize(860, 600);
  await page.click('连接');
  await page.waitForText('已连接');

  const [core] = await corePids();
  process.kill(core!, 'SIGSTOP');
  onTestFinished(() => void spawnSync('kill', ['-CONT', String(core)]));
  await page.waitForText('内核没有响应');
  await trayShows(app, '内核没有响应');
  await page.click('展开网络设置');
  await page.click('重新检测');
  await page.waitForText('内核没有响应，网站暂时都打不开');
  expect(await page.shows(/连不上网|检查这台电脑的网络/)).toBe(false);
  await page.screenshot('core-stalled-860x600.png');
  await page.press('Escape');

  process.kill(core!, 'SIGCONT');
  await page.waitFor({ css: '[aria-label=网络连接] [data-tone=good]' });
  expect(await page.shows('内核没有响应')).toBe(false);
  await waitUntil('the tray to say connected', async () =>
    (await app.tray.entries()).some((entry) => entry.text.startsWith('已连接 · 系统代理')),
  );
  await page.screenshot('core-stall-over-860x600.png');
});

test('a failed connect says what the core said, in a detail, and promises nothing', async () => {
  const { home } = await proxyHome({ core: STAND_IN_CORE });
  home.env.ZELVIK_STAND_IN_CORE = JSON.stringify({ run: 'die' });
  const internet = await startInternet(home);
  internet.walled = true;
  const { page } = await App.launch(home);
  await page.resize(860, 600);
  await page.waitForText('外网打不开');
  await page.click('连接');
  await page.waitForText('连接失败');
  await page.waitForText('点击查看原因');
  await page.click('展开网络设置');
  await page.waitForText('内核启动失败（sing-box 1.13.2）');
  await page.click('技术细节');
  await page.waitForText(/FATAL\[0000\] start service: told to die/);
  await page.waitForText('6 个常用境外网站，一个都打不开');
  for (const ours of [/core started, pid/, /就能打开/]) expect(await page.shows(ours)).toBe(false);
  await page.screenshot('connect-failed-860x600.png');
});
