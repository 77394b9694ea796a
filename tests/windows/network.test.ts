import { expect, test } from 'vitest';
import type { Settings, StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import { fetchThrough } from '../harness/network.ts';
import type { StandInPage } from '../stand-ins/windows/webview.ts';
import { launchSignedIn } from './account.ts';
import { Machine } from './machine.ts';
import { launch } from './program.ts';

const PROXY = '127.0.0.1:17890';

const statusOf = (page: StandInPage) => page.invoke<StatusSnapshot>('get_status');

test('Windows shuts down while connected, and the system proxy is off at the next boot', async () => {
  const machine = await Machine.withZelvik();
  const { page, exited } = await launchSignedIn(machine);
  await page.invoke('connect');
  expect(await machine.systemProxy()).toBe(PROXY);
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
  const machine = await Machine.withZelvik();
  await machine.installService();
  const { page } = await launchSignedIn(machine);
  await expect.poll(() => statusOf(page)).toMatchObject({ service: { installed: true, running: true } });
  await page.invoke('set_settings', {
    settings: { ...(await page.invoke<Settings>('get_settings')), tun: true },
  });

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
