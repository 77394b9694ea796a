import { copyFileSync, existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { proxyHome, statusOf, systemProxy } from '../harness/network.ts';
import { buildFolder } from '../harness/system.ts';
import { signWithFreshKey } from '../stand-ins/account/updates.ts';

const installer = Buffer.from(
  '#!/bin/sh\necho "$@" > "$HOME/installed.tmp"; mv "$HOME/installed.tmp" "$HOME/installed"\n',
);

async function openTrusting(publicKey: string) {
  const { home, server } = await proxyHome();
  copyFileSync(join(buildFolder, 'tests/updatable-desktop'), home.program);
  home.env.ZELVIK_TEST_UPDATE_KEY = publicKey;
  const app = await App.launch(home, ['--first', 'two words']);
  return { home, server, app, page: app.page, trace: join(home.path, 'installed') };
}

test.each([
  ['hashed', []],
  ['legacy', ['-l']],
])('an update with a %s signature is installed from the banner, after disconnecting', async (_, flags) => {
  const { publicKey, signature } = signWithFreshKey(installer, ...flags);
  const { home, server, app, page, trace } = await openTrusting(publicKey);
  server.updates.offer('1.2.0', installer, signature);
  await page.invoke('connect');
  await page.invoke('check_update');

  await page.waitForText('新版本 1.2.0 可用');
  page.click('立即更新').catch(() => {}); // The program may be gone before the click is confirmed.
  expect(await app.exited).toBe(0);
  await expect.poll(() => existsSync(trace)).toBe(true);
  expect(readFileSync(trace, 'utf8')).toBe('/S /RUN --first two words\n');
  expect(await systemProxy(home)).toBeNull();
});

test('a package that the key did not sign is not run, and the connection stays up', async () => {
  const { publicKey, signature } = signWithFreshKey(installer);
  const { server, app, page, trace } = await openTrusting(publicKey);
  await page.invoke('connect');

  const forgeries = [
    [Buffer.from(installer.toString().replace('sh\n', 'sh\t')), signature, '安装包的签名校验没有通过'],
    [installer, signature.replace('timestamp', 'Timestamp'), '安装包的签名校验没有通过'],
    [installer, signWithFreshKey(installer).signature, '安装包是用别的密钥签名的'],
  ] as const;
  for (const [bytes, offered, reason] of forgeries) {
    server.updates.offer('1.2.0', bytes, offered);
    await expect(page.invoke('install_update')).rejects.toThrow(`下载更新失败：${reason}`);
  }
  expect(await statusOf(app)).toMatchObject({ phase: 'connected', update: { installing: false } });
  expect(existsSync(trace)).toBe(false);
});

test('without a public key nothing is installed', async () => {
  const { server, page } = await openTrusting('');
  server.updates.offer('1.2.0', installer, signWithFreshKey(installer).signature);
  await expect(page.invoke('install_update')).rejects.toThrow('没有配置更新公钥');
});

test('an installer that cannot be stored is told in words, with the system’s own text in the log', async () => {
  const { publicKey, signature } = signWithFreshKey(installer);
  const { home, server, app, page, trace } = await openTrusting(publicKey);
  server.updates.offer('1.2.0', installer, signature);
  home.writeData('update', 'a file where the installer’s folder belongs');

  await expect(page.invoke('install_update')).rejects.toThrow(
    /^安装更新失败：安装包没能存下或没能启动。稍后再试；还不行就联系管理员$/,
  );
  expect(await statusOf(app)).toMatchObject({ update: { installing: false } });
  const log = (await page.invoke<string[]>('get_logs')).join('\n');
  expect(log).toMatch(/update install failed: Not a directory/);
  expect(existsSync(trace)).toBe(false);
});
