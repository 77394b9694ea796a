import { spawnSync } from 'node:child_process';
import { existsSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { expect, onTestFinished, test } from 'vitest';
import { App } from '../harness/app.ts';
import { closing } from '../harness/cleanup.ts';
import { corePids, fetchThrough, proxyHome, statusOf, systemProxy } from '../harness/network.ts';
import { waitUntil } from '../harness/wait.ts';
import { STAND_IN_CORE } from '../stand-ins/core/install.ts';
import { EMPTY_RULE_SET, profileWith } from '../stand-ins/core/profile.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { StandIn } from '../stand-ins/lib/server.ts';

const trayShows = (app: App, text: string, checked = false) =>
  waitUntil(`${text} in the tray`, async () =>
    (await app.tray.entries()).some((entry) => entry.text === text && entry.checked === checked),
  );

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
  expect(home.readData('config.json')).toContain(join(home.dataDir, 'rulesets/geosite-cn.srs'));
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
  await page.waitForText('内核没有及时回应，还不知道有没有换到「新加坡 02」');
  expect(await listed()).toBe(before);
  await page.screenshot('line-unanswered-860x600.png');

  // The core gets to the request once it runs again.
  process.kill(core!, 'SIGCONT');
  await page.waitForText('已换到「新加坡 02」');
  expect(await listed()).toBe('新加坡 02');
  await page.screenshot('line-made-late-860x600.png');
});

test('a change of mode that a stopped core cannot answer is shown as it turns out', async () => {
  const { home } = await proxyHome();
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;
  await page.resize(860, 600);
  await page.click('连接');
  await page.waitForText('已连接');
  await page.click('展开网络设置');
  const pressed = () =>
    page.evaluate(() => document.querySelector('[aria-label=模式] [aria-pressed=true]')!.textContent);
  await page.waitFor({ css: '[aria-label=模式] :first-child[aria-pressed=true]' });

  const [core] = await corePids();
  process.kill(core!, 'SIGSTOP');
  onTestFinished(() => void spawnSync('kill', ['-CONT', String(core)]));
  await page.click('全局代理');
  await page.waitForText('内核没有及时回应，还不知道有没有切到「全局代理」');
  expect(await pressed()).toBe('智能分流');
  await trayShows(app, '智能分流', true);
  await page.screenshot('mode-unanswered-860x600.png');

  // The core gets to the request once it runs again, and the stored mode follows it.
  process.kill(core!, 'SIGCONT');
  await page.waitForText('已切到「全局代理」');
  expect(await pressed()).toBe('全局代理');
  await trayShows(app, '全局代理', true);
  expect(JSON.parse(home.readData('settings.json')).mode).toBe('global');
  await page.screenshot('mode-made-late-860x600.png');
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
