import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, test } from 'vitest';
import { png } from '../../tests/stand-ins/lib/png.ts';
import { textOf } from '../lib/tools.ts';
import { MASK } from './secrets.ts';
import { startRelay } from './testing.ts';

const SERVER = resolve('tests/stand-ins/engine/desktop-server.ts');
const start = (...options: string[]) => startRelay('desktop', () => [SERVER, ...options]);

const SIGN_IN = {
  message: '请登录',
  app: '记事本',
  fields: [
    { label: '账号', click: { box: 'account' } },
    { label: '密码', secret: true, click: { box: 'password' } },
  ],
};

describe('the relay around the desktop server', { timeout: 60_000 }, () => {
  test('adds its tools and pictures each step under a fresh name', async () => {
    const relay = await start();
    expect(await relay.toolNames()).toEqual(expect.arrayContaining(['click', 'ask_user', 'ask_user_scan']));
    expect(textOf(await relay.call('click', { box: 'account', app: '记事本' }))).toBe('clicked account');
    await relay.call('screenshot');

    const second = await relay.frame(({ item }) => item === 'call-2');
    const [first] = relay.frames();
    expect(first).toMatchObject({
      type: 'frame',
      thread: 'thread',
      item: 'call-1',
      kind: 'desktop',
      title: '记事本',
    });
    expect(first?.path).not.toBe(second.path);
    expect(readFileSync(second.path)).toEqual(png(320, 200));
  });

  test('lets the step succeed when a picture cannot be taken or stored', async () => {
    const [blind, homeless] = await Promise.all([start('--blind'), start()]);
    writeFileSync(homeless.live, 'a file where the folder should be');
    for (const relay of [blind, homeless]) {
      await relay.call('click', { box: 'account' });
      expect(await relay.call('type', { text: 'a' })).toEqual({
        content: [{ type: 'text', text: 'typed a' }],
      });
    }
    expect(blind.frames()).toEqual([]);
  });

  test.each([
    ['encrypted', true, 'p"w\\ 密码'],
    ['in the clear', false, 'text'],
  ])('types a secret that came %s, and masks it from then on', async (_how, encrypted, secret) => {
    const relay = await start();
    const asking = relay.call('ask_user', SIGN_IN);
    const card = await relay.card();
    expect(card.meta).toMatchObject({
      'zelvik/kind': 'form',
      'zelvik/app': '记事本',
      'zelvik/secret': ['field2'],
    });
    card.answer('accept', { field1: 'ann', field2: encrypted ? card.encrypt(secret) : secret });
    expect((await asking).isError).toBeUndefined();

    expect(textOf(await relay.call('password_length'))).toBe(String(secret.length));
    expect(await relay.call('read_window_text')).toEqual({
      content: [{ type: 'text', text: `{"account":"ann","password":"${MASK}"}` }],
      structuredContent: { account: 'ann', password: MASK },
    });
    await expect.poll(relay.output).toContain(`typed ${MASK}`);

    const masked = `{"account":"ann","password":"${MASK}"}`;
    expect(await relay.peer.request('resources/read', { uri: 'window:boxes' })).toEqual({
      contents: [{ uri: 'window:boxes', text: masked }],
    });
    await relay.call('ask_agent');
    expect((await relay.card()).params).toMatchObject({ message: masked });
  });

  test.each([
    ['declines', 'decline', '用户没有填写'],
    ['sends what cannot be decrypted', 'accept', '没能解密'],
  ])('types nothing when the chat %s', async (_what, action, says) => {
    const relay = await start();
    const asking = relay.call('ask_user', SIGN_IN);
    (await relay.card()).answer(action, { field1: 'ann', field2: 'zelvik-enc:AAAA' });
    expect(textOf(await asking)).toContain(says);
    expect(textOf(await relay.call('read_window_text'))).toBe('{"account":"","password":""}');
  });

  test('takes the card down when the call is cancelled, and ignores a late answer', async () => {
    const relay = await start();
    relay.peer.send({ id: 7, method: 'tools/call', params: { name: 'ask_user', arguments: SIGN_IN } });
    const card = await relay.card();
    relay.peer.send({ method: 'notifications/cancelled', params: { requestId: 7 } });
    expect(await relay.frame(({ type }) => type === 'qr-done')).toMatchObject({
      ask: card.meta['zelvik/ask'],
    });
    card.answer('accept', { field1: 'ann', field2: 'late' });
    expect(textOf(await relay.call('password_length'))).toBe('0');
  });

  test('fails every open call when the server dies', async () => {
    const relay = await start();
    const scanning = relay.call('ask_user_scan', { message: '请扫码', app: '微信' });
    expect(readFileSync((await relay.card()).meta['zelvik/qr'] ?? '')).toEqual(png(320, 200));
    const open = [scanning, relay.call('crash')];
    await Promise.all(open.map((call) => expect(call).rejects.toThrow('工具服务已经退出')));
    expect(await relay.exited).toEqual([3, null]);
    expect(relay.frames().map(({ type }) => type)).toEqual(['qr-done']);
  });
});
