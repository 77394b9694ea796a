import fs from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import { signWithFreshKey } from '../stand-ins/account/updates.ts';
import { launchSignedIn } from './account.ts';
import { installer, Machine, testPrograms } from './machine.ts';
import { started } from './program.ts';

test('only the signed installer is run; it replaces the program and starts it again', async () => {
  const machine = await Machine.withZelvik();
  const installed = () => fs.readFileSync(machine.host(machine.program));
  const packaged = installed();
  fs.copyFileSync(join(testPrograms, 'updatable-desktop.exe'), machine.host(machine.program));

  const genuine = fs.readFileSync(installer);
  const { publicKey, signature } = signWithFreshKey(genuine);
  machine.env.ZELVIK_TEST_UPDATE_KEY = publicKey;
  const { page, server, exited } = await launchSignedIn(machine);
  await page.invoke('connect');

  const changed = Buffer.from(genuine);
  changed[changed.length - 1]! ^= 1;
  for (const [bytes, offered] of [
    [changed, signature],
    [genuine, signWithFreshKey(genuine).signature],
  ] as const) {
    server.updates.offer('1.2.0', bytes, offered);
    await expect(page.invoke('install_update')).rejects.toThrow('下载更新失败');
  }
  await expect.poll(() => machine.systemProxy()).toBeDefined();

  server.updates.offer('1.2.0', genuine, signature);
  const updated = await started(machine, () => void page.invoke('install_update'));
  expect(await exited).toBe(0);
  expect(installed().equals(packaged)).toBe(true);
  expect(updated.runtime.start?.commandLine.trim()).toBe(`"${machine.program}" --minimized`);
  expect(await updated.page.invoke<StatusSnapshot>('get_status')).toMatchObject({ has_profile: true });
  expect(await machine.systemProxy()).toBeUndefined();
});
