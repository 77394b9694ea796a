// TUN mode through the real service. The stand-in core accepts the TUN inbound but makes no interface.
import { spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { connect, createServer, type Socket } from 'node:net';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { closing, onCleanup } from '../harness/cleanup.ts';
import type { Home } from '../harness/home.ts';
import { corePids, fetchThrough, proxyHome, statusOf, systemProxy } from '../harness/network.ts';
import { waitUntil } from '../harness/wait.ts';
import { STAND_IN_CORE } from '../stand-ins/core/install.ts';
import { emptyRuleSet, profileWith } from '../stand-ins/core/profile.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { StandIn } from '../stand-ins/lib/server.ts';

/** Has the service that a test installs taken away at its clean-up, so that its port is free for the next. */
function uninstallingTheService(home: Home) {
  onCleanup(() => spawnSync(join(home.installation, 'zelvik-service'), ['uninstall'], { env: home.env }));
}

/** A desktop that connects at its start and is then switched to TUN in the panel, which stays open. */
async function connectedInTun() {
  const { home } = await proxyHome({ core: STAND_IN_CORE, settings: { auto_connect: true } });
  uninstallingTheService(home);
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;
  await page.waitForText('已连接');
  await page.click('展开网络设置');
  await page.click('TUN');
  await page.waitForText('已连接 · TUN');
  return { home, app, page };
}

const servicePid = (home: Home) =>
  Number(readFileSync(join(home.env.ZELVIK_SERVICE_DIR!, 'ZelvikService.pid'), 'utf8'));

test('the panel’s switch installs the service, whose core outlives a killed desktop', async () => {
  const { home } = await proxyHome({ core: STAND_IN_CORE, settings: { auto_connect: true } });
  await startInternet(home);
  const first = await App.launch(home);
  await first.page.waitForText('已连接');
  await first.page.click('展开网络设置');
  await first.page.click('TUN');
  await first.page.waitForText('已连接 · TUN');
  const cores = await corePids();
  expect([await systemProxy(home), cores.length]).toEqual([null, 1]);
  expect(await first.page.invoke('get_logs')).toContainEqual(
    expect.stringMatching(/^\[core\] .*inbound\/tun/),
  );

  await first.kill();
  const second = await App.launch(home);
  const { page } = second;
  await page.waitForText('已连接 · TUN');
  expect(await corePids()).toEqual(cores);
  expect(await fetchThrough(`http://127.0.0.1:${(await statusOf(second)).mixed_port}`)).toBe(100);

  await page.click('设置');
  await page.click('线路');
  await page.waitForText('系统服务已安装 v');
  await page.click({ css: '[role=switch]' });
  await waitUntil('the system proxy', () => systemProxy(home));
  expect(await corePids()).not.toContain(cores[0]);
  await page.click('卸载');
  await page.waitForText('系统服务已卸载');
  expect(existsSync(home.env.ZELVIK_SERVICE_DIR!)).toBe(false);
  expect(existsSync(join(home.dataDir, 'session.json'))).toBe(false);
});

// The service keeps the core that it was installed with, while the one beside the desktop may be older
// or newer: here 1.12 beside the desktop, and 1.13 in the service. The rule set's server moves on to a
// format that only 1.13 reads, and the desktop's core still connects with the copy that it can read.
test('each mode connects with the rule-set copy that its own core reads', async () => {
  let served = emptyRuleSet(3);
  const rules = closing(await new StandIn().listen());
  rules.route('GET /geosite-cn.srs', () => ({ body: served }));
  const profile = profileWith({ ruleSets: { 'geosite-cn': `${rules.url}/geosite-cn.srs` } });
  Object.assign(profile.singbox.route.rule_set[0]!, { update_interval: '0s' });
  const { home } = await proxyHome({ core: STAND_IN_CORE, profile });
  uninstallingTheService(home);
  writeFileSync(join(home.installation, 'sing-box.version'), '1.12.24');
  // What the official builds of 1.13 load beside the core goes with it into the service.
  writeFileSync(join(home.installation, 'libcronet.dll'), 'library');
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;
  const copy = (version: number) => join(home.dataDir, `rulesets/v${version}/geosite-cn.srs`);

  await page.click('连接');
  await page.waitForText('已连接');
  expect((await statusOf(app)).core_version).toBe('1.12.24');
  await page.click('展开网络设置');
  await page.click('TUN');
  await page.waitForText('已连接 · TUN');
  expect((await statusOf(app)).core_version).toBe('1.13.2');
  expect(readFileSync(join(home.env.ZELVIK_SERVICE_DIR!, 'libcronet.dll'), 'utf8')).toBe('library');

  served = emptyRuleSet(4);
  await waitUntil(
    'the service’s core to have a copy of version 4',
    () => existsSync(copy(4)) && readFileSync(copy(4)).equals(served),
  );
  await page.click('系统代理');
  await waitUntil('a connection through the system proxy', async () => {
    const status = await statusOf(app);
    return status.phase === 'connected' && !status.tun_active && status.core_version === '1.12.24';
  });
  expect(await systemProxy(home)).not.toBeNull();
  expect(readFileSync(copy(3)).equals(emptyRuleSet(3))).toBe(true);
  expect(home.readData('config.json')).toContain(copy(3));
  expect(await app.quit()).toBe(0);
});

test('a tunnel whose service and core are both gone is shown as gone within seconds, tray and all', async () => {
  const { home, app, page } = await connectedInTun();
  await page.resize(860, 600);
  await page.press('Escape');
  const service = servicePid(home);
  const [core] = await corePids();

  process.kill(service, 'SIGKILL');
  process.kill(core!, 'SIGKILL');
  const killed = Date.now();
  await page.waitForText('连接失败');
  expect(Date.now() - killed).toBeLessThan(10_000);
  const tray = await app.tray.entries();
  expect(tray.some(({ text }) => text.startsWith('已连接'))).toBe(false);
  await page.click('展开网络设置');
  await page.waitForText('内核意外退出');
  await page.screenshot('tunnel-gone-860x600.png');
});

test('a service that does not answer leaves a running core alone, and a core that dies meanwhile is still found', async () => {
  const { home, app, page } = await connectedInTun();
  const service = servicePid(home);
  const [core] = await corePids();

  // Stopped, it takes connections and answers none, as when strangers keep it busy.
  process.kill(service, 'SIGSTOP');
  onCleanup(() => spawnSync('kill', ['-CONT', String(service)]));
  await waitUntil('the watchdog to find the service silent', () =>
    app.log().includes("the service did not answer; the core's own API tells"),
  );
  expect(await fetchThrough(`http://127.0.0.1:${(await statusOf(app)).mixed_port}`)).toBe(100);
  expect((await statusOf(app)).phase).toBe('connected');

  process.kill(core!, 'SIGKILL');
  const killed = Date.now();
  await page.waitForText('连接失败');
  expect(Date.now() - killed).toBeLessThan(10_000);
  process.kill(service, 'SIGCONT');
});

/** Local programs that connect to the service's port, say nothing, and come back as soon as they are sent
 * away, as a crowd that would keep the desktop out does. */
function crowdAtTheServicesPort(size: number) {
  let coming = true;
  const sockets = new Set<Socket>();
  const come = () => {
    if (!coming) return;
    const socket = connect(17895, '127.0.0.1');
    sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => {
      sockets.delete(socket);
      come();
    });
  };
  for (let count = 0; count < size; count++) come();
  onCleanup(() => {
    coming = false;
    for (const socket of sockets) socket.destroy();
  });
}

test('a crowd at the service’s port keeps neither the connect nor the status from the desktop', async () => {
  const { app, page } = await connectedInTun();
  await page.click('断开');
  await page.waitForText('未连接');

  crowdAtTheServicesPort(400);
  await page.click('连接');
  await page.waitForText('已连接 · TUN');
  expect(await corePids()).toHaveLength(1);
  await waitUntil('a status poll through the crowd', async () => {
    const { service } = await statusOf(app);
    return service.running && service.core_running;
  });
});

test('a service of the older protocol, which refuses the challenge, is offered an update', async () => {
  const { home } = await proxyHome({ core: STAND_IN_CORE, settings: { tun: true } });
  home.write(join(home.env.ZELVIK_SERVICE_DIR!, 'token'), '0123456789abcdef0123456789abcdef');
  // What a service of protocol 2 answers to a line that does not open with its token.
  const refusal = '{"ok":false,"error":"token 不匹配"}\n';
  const old = closing(createServer((socket) => socket.once('data', () => socket.end(refusal))));
  old.listen(17895, '127.0.0.1');
  await once(old, 'listening');

  const { page } = await App.launch(home);
  await page.click('连接');
  await page.waitForText('系统服务需要更新，请到设置里重新安装');
  await page.click('设置');
  await page.click('线路');
  await page.waitForText('应用已更新，系统服务还是旧版，TUN 模式要用新版才能启动');
  await page.screenshot('tun-outdated-service.png');
});
