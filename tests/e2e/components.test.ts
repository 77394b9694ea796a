import { randomBytes } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { expect, test } from 'vitest';
import type { DownloadProgress } from '../../frontend/src/bridge/account.ts';
import { driveAccount, signedInHome } from '../harness/account.ts';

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
  await expect(install()).rejects.toThrow('下载 model.onnx 失败: 下载中断：');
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

test('a server whose certificate is not trusted is sent nothing', async () => {
  const { home, server, user } = await signedInHome();
  delete home.env.SSL_CERT_FILE;
  await expect(driveAccount(home, 'import', server.accessCode(user))).rejects.toThrow(/certificate/);
  expect(server.calls()).toHaveLength(1);
});
