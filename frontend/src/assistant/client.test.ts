import { expect, test, vi } from 'vitest';
import { fakeShell } from '../bridge/testing';
import { AgentClient } from './client';

async function connected() {
  const written: unknown[] = [];
  const shell = fakeShell({
    assistant_start: () => null,
    assistant_send: ({ line }) => written.push(JSON.parse(line)),
  });
  const owner = { onNotification: vi.fn(), onServerRequest: vi.fn(), onExit: vi.fn() };
  const client = new AgentClient(owner);
  await client.connect();
  const hear = (line: object) => shell.deliver('assistant://message', JSON.stringify(line));
  return { client, owner, shell, written, hear, request: () => client.request('model/list', {}) };
}

test('matches replies by id, and ignores lines that mean nothing', async () => {
  const { shell, owner, hear, request } = await connected();
  const [first, second, third] = [request(), request(), request()];
  for (const junk of ['not json', 'null', '{"id":"1","result":0}', '{"id":9,"result":0}']) {
    shell.deliver('assistant://message', junk);
  }
  hear({ id: 3, error: { code: 7 } });
  hear({ id: 2, error: { message: 'no' } });
  hear({ id: 1, result: 'yes' });
  hear({ id: null, method: 'news' });

  await expect(third).rejects.toThrow('{"code":7}');
  await expect(second).rejects.toThrow('no');
  expect(await first).toBe('yes');
  expect(owner.onNotification.mock.calls).toEqual([['news', {}]]);
});

test("answers the agent's requests, whose ids start at 0", async () => {
  const { owner, written, hear } = await connected();
  owner.onServerRequest
    .mockResolvedValueOnce({ fine: true })
    .mockRejectedValueOnce(new Error('not supported'));
  hear({ id: 0, method: 'a' });
  hear({ id: 'x', method: 'b' });
  await expect
    .poll(() => written)
    .toEqual([
      { id: 0, result: { fine: true } },
      { id: 'x', error: { code: -32601, message: 'not supported' } },
    ]);
});

test('open requests fail with a failed write, an exit or disposal', async () => {
  const { client, owner, shell, written, request } = await connected();
  const cutOff = request();
  shell.deliver('assistant://exit', 3);
  await expect(cutOff).rejects.toThrow('助手进程已退出');

  const disposed = request();
  shell.commands.assistant_send = () => Promise.reject('助手未在运行');
  await expect(request()).rejects.toBe('助手未在运行');

  client.dispose();
  shell.deliver('assistant://exit', 4);
  await expect(disposed).rejects.toThrow('已关闭');
  await expect(request()).rejects.toThrow('已关闭');
  expect(written).toHaveLength(2);
  expect(owner.onExit.mock.calls).toEqual([[3]]);
});
