// TUN mode through the real service. The stand-in core accepts the TUN inbound but makes no interface.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { once } from 'node:events';
import { connect, createServer, type Socket } from 'node:net';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { closing, onCleanup } from '../harness/cleanup.ts';
import { corePids, fetchThrough, proxyHome, statusOf, systemProxy } from '../harness/network.ts';
import { waitUntil } from '../harness/wait.ts';
import { STAND_IN_CORE } from '../stand-ins/core/install.ts';
import { startInternet } from '../stand-ins/internet/server.ts';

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
  const { home } = await proxyHome({ core: STAND_IN_CORE, settings: { auto_connect: true } });
  await startInternet(home);
  const app = await App.launch(home);
  const { page } = app;
  await page.waitForText('已连接');
  await page.click('展开网络设置');
  await page.click('TUN');
  await page.waitForText('已连接 · TUN');
  // Its port is free again for the next test.
  onCleanup(() => spawnSync(join(home.installation, 'zelvik-service'), ['uninstall'], { env: home.env }));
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
