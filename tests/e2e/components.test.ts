import { randomBytes } from 'node:crypto';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { expect, test } from 'vitest';
import type { DownloadProgress } from '../../frontend/src/bridge/account.ts';
import { driveAccount, signedInHome } from '../harness/account.ts';
import { onCleanup } from '../harness/cleanup.ts';
import { output } from '../harness/system.ts';

const CUT_AT = 1_000_000;

test('a download that was cut is resumed, and a tampered update leaves it in place', async () => {
  const { home, server } = await signedInHome();
  const install = () => driveAccount(home, 'install', 'voice');
  const folder = join(home.dataDir, 'voice');
  const model = randomBytes(3_000_000);
  await server.components.publish('voice', '1', [
    { name: 'model.onnx', content: model, gzip: gzipSync(model) },
    { name: '词表.txt', content: Buffer.from('你好') },
  ]);

  server.downloads.cutNextAt = CUT_AT;
  await expect(install()).rejects.toThrow('下载 model.onnx 失败：下载中断：');
  const progress = (await install()).split('\n').map((line) => JSON.parse(line) as DownloadProgress);
  expect(progress[0]).toMatchObject({ name: 'model.onnx', index: 0, total: 2, done_bytes: CUT_AT });
  expect(server.calls('GET /downloads/voice/model.onnx')[1]?.headers.range).toBe(`bytes=${CUT_AT}-`);

  await server.components.publish('voice', '2', [{ name: '词表.txt', content: Buffer.from('您好') }]);
  server.downloads.files.set('voice/词表.txt', Buffer.from('坏的'));
  await expect(install()).rejects.toThrow('文件校验不通过（内容与清单不符），已丢弃');
  server.signature = 'missing';
  await expect(install()).rejects.toThrow('语音组件清单没有签名，已拒绝');

  expect(readdirSync(folder).sort()).toEqual(['model.onnx', '词表.txt']);
  expect(readFileSync(join(folder, 'model.onnx')).equals(model)).toBe(true);
  expect(readFileSync(join(folder, '词表.txt'), 'utf8')).toBe('你好');
});

test('a download that fills the disk fails, puts nothing in place, and goes on once there is room', async () => {
  const { home, server } = await signedInHome();
  const install = () => driveAccount(home, 'install', 'voice');
  const folder = join(home.dataDir, 'voice');
  const model = randomBytes(3_000_000);
  await server.components.publish('voice', '1', [{ name: 'model.onnx', content: model }]);
  mkdirSync(folder, { recursive: true });
  await output('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', folder]);
  onCleanup(() => output('umount', ['--lazy', folder]));

  await expect(install()).rejects.toThrow('下载 model.onnx 失败：写入失败：No space left on device');
  expect(readdirSync(folder)).toEqual([expect.stringMatching(/^model\.onnx\.[0-9a-f]{8}\.part$/)]);

  await output('mount', ['-o', 'remount,size=8m', folder]);
  await install();
  expect(server.calls('GET /downloads/voice/model.onnx')[1]?.headers.range).toMatch(/^bytes=[1-9]\d*-$/);
  expect(readdirSync(folder)).toEqual(['model.onnx']);
  expect(readFileSync(join(folder, 'model.onnx')).equals(model)).toBe(true);
});

test('a server whose certificate is not trusted is sent nothing', async () => {
  const { home, server, user } = await signedInHome();
  delete home.env.SSL_CERT_FILE;
  await expect(driveAccount(home, 'import', server.accessCode(user))).rejects.toThrow(/certificate/);
  expect(server.calls()).toHaveLength(1);
});
