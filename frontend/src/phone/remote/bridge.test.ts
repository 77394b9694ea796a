// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Item } from '../../assistant/items';
import { READY_STATUS, settled } from '../../assistant/testing';
import { said, startPhone } from './testing';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

const flushed = () => vi.advanceTimersByTimeAsync(150);

describe('requests', () => {
  it('are all answered, unless they are no requests or the user has signed out', async () => {
    const { call, called, shell, close } = await startPhone();
    await expect(call('constructor')).rejects.toThrow('不认识这个请求（constructor），可能需要更新');
    await expect(call('open', { thread: 'gone' })).rejects.toThrow('这个会话在电脑上已经不在了');
    await expect(call('tasks.run', { id: 'gone' })).rejects.toThrow('这个定时任务已经不在了');
    expect(await call('close')).toBeNull();
    expect(await call('list')).toMatchObject({
      threads: [{ id: 'a', title: 'a', project: 'a', task: null }],
    });

    const before = called('remote_send').length;
    for (const msg of [null, [], { q: 1, m: 'list' }, { q: '1' }])
      shell.deliver('remote://message', { phone: 'p', msg });
    close();
    await settled();
    void call('list');
    await flushed();
    expect(called('remote_send')).toHaveLength(before);
  });

  it('start a stopped agent, and say so when it is not set up', async () => {
    const { call, shell, store } = await startPhone();
    shell.deliver('assistant://exit');
    expect(store.get().phase).toBe('stopped');
    await call('open', { thread: 'a' });

    shell.commands.assistant_status = () => ({ ...READY_STATUS, has_key: false });
    await store.init();
    await expect(call('send', { text: '你好' })).rejects.toThrow('电脑上的助手还没设置好');
  });
});

describe('sending', () => {
  it('takes only the choices that the desktop offers, and six pictures', async () => {
    const { call, agent, called } = await startPhone(
      { a: [] },
      { assistant_save_image: ({ ext }) => `/p.${ext}` },
    );
    const images = ['PNG', '../exe', 'a', 'b', 'c', 'd', 'gif'].map((ext) => ({ b64: 'AA==', ext }));
    expect(await call('send', { text: ' 看图 ', images, cwd: '/etc', mode: 'root', effort: 'high' })).toEqual(
      { thread: 't1' },
    );
    expect(agent.sent('thread/start')).toMatchObject([
      { cwd: READY_STATUS.default_cwd, sandbox: 'workspace-write' },
    ]);
    expect(agent.sent('turn/start')).toMatchObject([{ effort: 'high' }]);
    expect(called('assistant_save_image')).toMatchObject(
      ['png', ...Array(5).fill('jpg')].map((ext) => ({ ext })),
    );

    const tooLarge = [images[0], { b64: 'A'.repeat(3_000_001) }];
    await expect(call('send', { images: tooLarge })).rejects.toThrow('图片太大了');
    await expect(call('send', { text: '  ' })).rejects.toThrow('没有要发的内容');
    expect(called('assistant_save_image')).toHaveLength(6);
  });

  it('happens once for a client id, unless it failed or was ten minutes ago', async () => {
    const { call, agent } = await startPhone();
    await expect(call('send', { cid: 'c' })).rejects.toThrow();
    const send = () => call('send', { text: '你好', cid: 'c' });
    expect(await Promise.all([send(), send()])).toEqual([{ thread: 't1' }, { thread: 't1' }]);
    expect(agent.sent('turn/start')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(601_000);
    expect(await send()).toEqual({ thread: 't2' });
  });

  it('can be interrupted once the turn has started', async () => {
    const { call, agent } = await startPhone();
    agent.replies['turn/start'] = () => ({ turn: { id: 'slow' } });
    await call('send', { thread: 'a', text: '你好' });
    const early = expect(call('interrupt', { thread: 'a' })).rejects.toThrow('这一轮还没开始，稍后再停');
    await vi.advanceTimersByTimeAsync(5000);
    await early;

    const interrupted = call('interrupt', { thread: 'a' });
    agent.notify('turn/started', { threadId: 'a', turn: { id: 'slow' } });
    await interrupted;
    expect(agent.sent('turn/interrupt')).toEqual([{ threadId: 'a', turnId: 'slow' }]);
  });
});

describe('pushes', () => {
  it('carry only what changed, streamed words included, once for a timer and a tick', async () => {
    const { call, agent, pushed, shell } = await startPhone({ a: [said('old', '以前')] });
    await Promise.all([call('hello'), call('list'), call('open', { thread: 'a' })]);
    await flushed();
    expect(['items', 'state', 'assistant'].flatMap(pushed)).toEqual([]);

    await call('send', { thread: 'a', text: '你好' });
    agent.notify('item/started', { threadId: 'a', item: said('new', '') });
    await flushed();
    expect(pushed('items')).toMatchObject([
      { items: [{ id: 'user1' }, { id: 'new' }], fromPhone: ['user1'] },
    ]);
    expect(pushed('state')).toMatchObject([{ thread: 'a', busy: true }]);

    for (const delta of ['你', '好'])
      agent.notify('item/agentMessage/delta', { threadId: 'a', itemId: 'new', delta });
    vi.setSystemTime(Date.now() + 150);
    shell.deliver('remote://tick');
    expect(pushed('items').slice(1)).toEqual([
      { thread: 'a', items: [said('new', '你好')], removed: [], fromPhone: [] },
    ]);
    await flushed();
    expect([pushed('items').length, pushed('state').length]).toEqual([2, 1]);
  });

  it('follow the newest open, even when an older one loads last', async () => {
    const { call, agent, pushed, store } = await startPhone({ a: [], b: [] });
    const slow = Promise.withResolvers<object>();
    agent.replies['thread/resume'] = ({ threadId }) => (threadId === 'a' ? slow.promise : { thread: {} });
    const first = call('open', { thread: 'a' });
    await call('open', { thread: 'b' });
    slow.resolve({ thread: {} });
    await first;

    for (const threadId of ['a', 'b']) agent.notify('item/completed', { threadId, item: said('x', '好了') });
    agent.completeTurn('b');
    await flushed();
    expect(pushed('items')).toMatchObject([{ thread: 'b' }]);
    expect(store.thread('b').unread).toBe(false);
  });

  it('keep the open thread when a later open fails and the phone closes that one', async () => {
    const { call, agent, pushed } = await startPhone({ a: [], b: [] });
    await call('open', { thread: 'a' });
    agent.replies['thread/resume'] = () => Promise.reject(new Error('读不出来'));
    await expect(call('open', { thread: 'b' })).rejects.toThrow('读不出来');
    await call('close', { thread: 'b' });

    agent.notify('item/completed', { threadId: 'a', item: said('x', '好了') });
    await flushed();
    expect(pushed('items')).toMatchObject([{ thread: 'a', items: [said('x', '好了')] }]);
  });

  it('cut long output without splitting a character', async () => {
    const long = `${'😀'.repeat(3000)}!`;
    const items: Item[] = [
      {
        type: 'commandExecution',
        id: '1',
        command: 'ls',
        cwd: '/',
        status: 'failed',
        aggregatedOutput: long,
      },
      {
        type: 'fileChange',
        id: '2',
        status: 'declined',
        changes: [{ path: '/a', kind: 'add', diff: `!${long}` }],
      },
    ];
    const { call } = await startPhone({ a: items });
    expect(await call('open', { thread: 'a' })).toMatchObject({
      items: [
        { aggregatedOutput: `…${'😀'.repeat(1999)}!`, _step: { status: 'failed' } },
        { changes: [{ diff: `!${'😀'.repeat(1999)}\n…` }], _step: { text: '修改文件 a' } },
      ],
    });
  });
});
