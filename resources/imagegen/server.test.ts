import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, onTestFinished, test } from 'vitest';
import { startModelService } from '../../tests/stand-ins/model/server.ts';
import { scratchFolder, startToolServer } from '../lib/testing.ts';
import { textOf } from '../lib/tools.ts';

const ROUTE = 'POST /v1/images/generations';

async function start() {
  const model = await startModelService();
  onTestFinished(() => model.close());
  const folder = join(scratchFolder(), '图片');
  const env = { WYV_API_KEY: model.apiKey, WYV_BASE_URL: model.baseUrl, WYV_IMAGE_DIR: folder };
  return { model, folder, server: await startToolServer([join(import.meta.dirname, 'server.mts')], { env }) };
}

test('saves each picture under a fresh name and says where', { timeout: 60_000 }, async () => {
  const { model, folder, server } = await start();
  expect(await server.toolNames()).toEqual(['generate_image']);
  const first = await server.call('generate_image', { prompt: '一只猫' });
  const second = await server.call('generate_image', { prompt: '一只狗', size: '1536x1024' });

  const saved = readdirSync(folder).map((name) => join(folder, name));
  expect([first, second].map(textOf).sort()).toEqual(saved.map((path) => `已生成并保存：${path}`));
  expect(saved.map((path) => readFileSync(path))).toEqual([model.picture, model.picture]);
  expect(model.calls(ROUTE).map((call) => call.json())).toMatchObject([
    { prompt: '一只猫', size: '1024x1024', quality: 'medium' },
    { prompt: '一只狗', size: '1536x1024' },
  ]);
});

test('reports what went wrong as an error result, and saves nothing', { timeout: 60_000 }, async () => {
  const { model, folder, server } = await start();
  const faults = [
    [{ status: 401, body: `bad key ${model.apiKey}` }, '生成图片失败：HTTP 401 bad key ***'],
    [{ body: '<html>' }, '生图响应不是 JSON'],
    [{ json: { data: [{ b64_json: 'bm90IGEgcGljdHVyZQ==' }] } }, '生图响应里没有图片'],
    ['drop', '连不上生图服务'],
  ] as const;
  for (const [fault, says] of faults) {
    model.failNext(ROUTE, fault);
    const result = await server.call('generate_image', { prompt: '一只猫' });
    expect([result.isError, textOf(result)]).toEqual([true, expect.stringContaining(says)]);
  }
  expect(textOf(await server.call('generate_image', { prompt: ' ' }))).toBe('缺少参数 prompt');
  expect(readdirSync(folder)).toEqual([]);
});
