import { once } from 'node:events';
import { createServer } from 'node:net';
import { expect, test } from 'vitest';
import type { Settings, StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import { closing } from '../harness/cleanup.ts';
import { fetchThrough } from '../harness/network.ts';
import { waitUntil } from '../harness/wait.ts';
import type { StandInPage } from '../stand-ins/windows/webview.ts';
import { launchSignedIn } from './account.ts';
import { Machine } from './machine.ts';
import { launch } from './program.ts';

const PROXY = '127.0.0.1:17890';

const statusOf = (page: StandInPage) => page.invoke<StatusSnapshot>('get_status');

/** A machine with the service installed and running, and the program signed in and set for TUN mode. */
async function signedInForTun() {
  const machine = await Machine.withZelvik();
  await machine.installService();
  const { page } = await launchSignedIn(machine);
  await expect.poll(() => statusOf(page)).toMatchObject({ service: { installed: true, running: true } });
  await page.invoke('set_settings', {
    settings: { ...(await page.invoke<Settings>('get_settings')), tun: true },
  });
  return { machine, page };
}

test('Windows shuts down while connected, and the system proxy is off at the next boot', async () => {
  const machine = await Machine.withZelvik();
  const { page, exited } = await launchSignedIn(machine);
  await page.invoke('connect');
  await expect.poll(() => machine.systemProxy()).toBe(PROXY);
  expect(await fetchThrough(PROXY)).toBe(100);

  await machine.shutDown();
  await exited;
  expect(await machine.systemProxy()).toBeUndefined();
  expect(machine.has(machine.dataDir, 'sysproxy.on')).toBe(false);
});

test('after a crash the network stays up, and the next start ends the old core and clears the proxy', async () => {
  const machine = await Machine.withZelvik();
  const first = await launchSignedIn(machine);
  await first.page.invoke('connect');
  await machine.crashZelvik();
  await first.exited;
  expect(await fetchThrough(PROXY)).toBe(100);

  const { page } = await launch(machine, '--minimized');
  expect(await machine.runs('sing-box.exe')).toBe(false);
  expect(await machine.systemProxy()).toBeUndefined();
  expect(await statusOf(page)).toMatchObject({ phase: 'idle', has_profile: true });
});

test("TUN mode runs the core through Windows' service manager, until the service removes itself", async () => {
  const { machine, page } = await signedInForTun();

  await page.invoke('connect');
  expect(await statusOf(page)).toMatchObject({ phase: 'connected', tun_active: true });
  expect(await machine.runs('service\\sing-box.exe')).toBe(true);
  expect(await machine.systemProxy()).toBeUndefined();
  await page.invoke('disconnect');
  expect(await machine.runs('sing-box.exe')).toBe(false);

  await page.invoke('connect');
  expect(await machine.run(`${machine.serviceFolder}\\zelvik-service.exe`, 'uninstall')).toBe(0);
  expect(await machine.runs('sing-box.exe')).toBe(false);
  expect(await machine.hasService()).toBe(false);
  expect(machine.has(machine.serviceFolder)).toBe(false);
});

test('while the service is stopped, a program on its port is sent a challenge and nothing else', async () => {
  const { machine, page } = await signedInForTun();
  expect(await machine.run('sc', 'stop', 'ZelvikService')).toBe(0);
  await expect
    .poll(() => machine.read(machine.serviceFolder, 'service.log'))
    .toContain('shutting down (stop requested by the service manager)\n');

  const received: Buffer[] = [];
  const stranger = closing(createServer((socket) => socket.on('data', (bytes) => received.push(bytes))));
  await waitUntil('the port to be free', async () => {
    stranger.listen(17895, '127.0.0.1');
    const [outcome] = await Promise.race([once(stranger, 'listening'), once(stranger, 'error')]);
    return outcome === undefined;
  });
  await expect(page.invoke('connect')).rejects.toThrow('另一个程序占用了系统服务的端口 17895');
  await expect.poll(() => statusOf(page)).toMatchObject({ service: { running: false } });
  // The connect's, and the status poll's.
  expect(Buffer.concat(received).toString()).toMatch(/^(\{"challenge":"[0-9a-f]{64}"\}\n)+$/);
});
