// @vitest-environment jsdom
import { describe, expect, test, vi } from 'vitest';
import { toastStore } from '../lib/toast';
import type { Core } from './core';
import { READY_STATUS, settled, startAssistant } from './testing';

const fail = (text: string) => () => Promise.reject(text);
const kinds = (store: Core, id = 't1') => store.thread(id).items.map(({ type }) => type);
const notes = (store: Core) =>
  store.thread('t1').items.flatMap((item) => ('message' in item ? item.message : []));

describe('the connection', () => {
  test('waits in setup until the settings allow a start', async () => {
    const { store, shell, called } = await startAssistant({
      assistant_status: () => ({ ...READY_STATUS, has_key: false }),
    });
    expect([store.get().phase, called('assistant_start')]).toEqual(['setup', []]);

    shell.commands.assistant_status = () => READY_STATUS;
    shell.deliver('assistant://config');
    await expect.poll(() => store.get().phase).toBe('ready');
  });

  test('says why the agent would not start', async () => {
    const { store } = await startAssistant({ assistant_start: fail('无法运行') });
    expect(store.get()).toMatchObject({ phase: 'stopped', error: '无法运行' });
  });

  test('new settings wait for the running turn', async () => {
    const { store, agent, shell, called } = await startAssistant();
    await store.send('你好');
    await store.saveConfig({
      base_url: 'https://other.example',
      api_key: 'k',
      model: '',
      cwd: '',
      projects: [],
    });
    shell.deliver('assistant://config');
    await settled();
    expect(called('assistant_start')).toHaveLength(1);
    expect(store.thread('t1').busy).toBe(true);
    expect(toastStore.get()).toBe('设置已保存，等助手手上的事做完就生效');

    agent.completeTurn('t1');
    await settled();
    expect(called('assistant_start')).toHaveLength(2);
  });

  test('settings that leave no key stop the agent only once the running turn is done', async () => {
    const { store, agent, shell, called } = await startAssistant();
    await store.send('你好');
    const stops = () => called('assistant_stop').length - 1; // One came before the start.
    // A new address takes no key along.
    shell.commands.assistant_status = () => ({ ...READY_STATUS, has_key: false, managed: false });
    const change = { base_url: 'https://other.example', api_key: '', model: '', cwd: '', projects: [] };
    expect(await store.saveConfig(change)).toEqual({ runnable: false, waiting: true });
    shell.deliver('assistant://config');
    await settled();
    expect([store.get().phase, store.thread('t1').busy, stops()]).toEqual(['ready', true, 0]);

    agent.completeTurn('t1');
    await settled();
    expect([store.get().phase, stops()]).toEqual(['setup', 1]);
    expect(store.thread('t1').items.at(-1)).not.toMatchObject({ type: '_error' });
    expect(await store.saveConfig(change)).toEqual({ runnable: false, waiting: false });
  });

  test('settings saved while the agent starts restart it once more', async () => {
    const listed = Promise.withResolvers();
    const { store, called } = await startAssistant(
      { assistant_set_computer: () => READY_STATUS },
      { 'thread/list': () => listed.promise },
    );
    const saving = store.saveComputer(READY_STATUS.computer);
    await settled();
    listed.resolve({ data: [] });
    await saving;
    expect(called('assistant_start')).toHaveLength(2);
  });

  test('an agent that dies leaves what it had said, and its successor takes the thread up', async () => {
    const { store, agent, shell } = await startAssistant();
    await store.send('你好');
    agent.notify('item/agentMessage/delta', { threadId: 't1', itemId: 'a', delta: '说到一半' });
    agent.notify('item/started', {
      threadId: 't1',
      item: { type: 'fileChange', id: 'f', changes: [], status: 'inProgress' },
    });
    void agent.ask('item/fileChange/requestApproval', { threadId: 't1' });
    shell.deliver('assistant://exit', 1);
    expect(store.get().phase).toBe('stopped');
    expect(store.thread('t1')).toMatchObject({
      busy: false,
      asks: [],
      items: [{}, { text: '说到一半' }, { status: 'failed' }],
    });

    await store.connect();
    await store.send('继续');
    expect(agent.sent('thread/resume')).toEqual([{ threadId: 't1' }]);
    expect(kinds(store)).toEqual(['userMessage', 'agentMessage', 'fileChange', 'userMessage']);
  });
});

describe('sending', () => {
  test('starts a thread, titles it, and replaces the echo by the real message', async () => {
    const { store, agent } = await startAssistant({
      assistant_title: () => '标题：周报整理',
      assistant_path_kinds: () => [
        { path: '/a.png', kind: 'image', size: 1 },
        { path: '/b.xlsx', kind: 'file', size: 1 },
        { path: '/gone', kind: 'missing', size: 0 },
      ],
    });
    await store.addAttachments(['/a.png', '/b.xlsx', '/gone']);
    expect(toastStore.get()).toBe('找不到：gone');
    await store.send(' 整理周报 ');
    await settled();

    expect(agent.sent('thread/start')).toMatchObject([
      { cwd: '/home/user/Zelvik', developerInstructions: '用中文回答', approvalsReviewer: 'auto_review' },
    ]);
    expect(agent.sent('turn/start')[0]?.input).toMatchObject([
      { text: '整理周报\n\n/b.xlsx' },
      { type: 'localImage', path: '/a.png' },
    ]);
    expect(store.get()).toMatchObject({ activeId: 't1', attachments: [], threads: [{ name: '周报整理' }] });
    expect(store.thread('t1').items.map(({ id }) => id)).toEqual(['user1']);
  });

  test('steers a running turn, and starts another when that fails', async () => {
    const { store, agent } = await startAssistant();
    await store.send('一');
    await store.send('二');
    expect(agent.sent('turn/steer')).toMatchObject([{ expectedTurnId: 'turn1', input: [{ text: '二' }] }]);
    agent.replies['turn/steer'] = fail('no active turn');
    await store.send('三');
    expect(agent.sent('turn/start')).toMatchObject([
      { input: [{ text: '一' }] },
      { input: [{ text: '三' }] },
    ]);
  });

  test('two quick messages in a new chat share one thread', async () => {
    const { store, agent } = await startAssistant();
    await Promise.all([store.send('一'), store.send('二')]);
    expect(agent.sent('thread/start')).toHaveLength(1);
  });

  test('a message that reached no thread goes back to the composer; a later failure is noted', async () => {
    const { store, agent } = await startAssistant({}, { 'thread/start': fail('目录不在了') });
    await store.addAttachments(['/a.txt']);
    await store.send('重要的话');
    expect(store.get()).toMatchObject({
      draft: '重要的话',
      attachments: [{ path: '/a.txt' }],
      activeId: null,
    });
    expect(toastStore.get()).toBe('目录不在了');

    agent.replies['thread/start'] = () => ({ thread: { id: 't1' } });
    agent.replies['turn/start'] = fail('太忙');
    await store.send('重要的话');
    expect([store.get().draft, store.thread('t1').busy, notes(store)]).toEqual(['', false, ['太忙']]);
  });

  test("a phone's message is marked, and leaves the desktop's screen alone", async () => {
    const { store } = await startAssistant();
    const choices = { cwd: '/w', model: 'm', effort: 'low', mode: 'ask' } as const;
    await store.sendTo({
      ...choices,
      threadId: null,
      text: '在吗',
      attachments: [],
      skill: null,
      origin: 'phone',
    });
    expect(store.get()).toMatchObject({ fromPhone: ['user1'], activeId: null });
    expect(store.modeOf('t1')).toBe('ask');
  });
});

describe('a turn', () => {
  test('streams without touching the snapshot, and keeps the text when it is interrupted', async () => {
    const { store, agent } = await startAssistant();
    await store.send('你好');
    agent.notify('item/started', { threadId: 't1', item: { type: 'agentMessage', id: 'a', text: '' } });
    const before = store.get();
    const [question, answer] = store.thread('t1').items;
    const [questionWatcher, answerWatcher] = [vi.fn(), vi.fn()];
    store.streams.watch(question!, questionWatcher);
    store.streams.watch(answer!, answerWatcher);

    for (const delta of '早上好')
      agent.notify('item/agentMessage/delta', { threadId: 't1', itemId: 'a', delta });
    expect(store.get()).toBe(before);
    expect([questionWatcher.mock.calls.length, answerWatcher.mock.calls.length]).toEqual([0, 3]);

    await store.interrupt();
    expect(agent.sent('turn/interrupt')).toEqual([{ threadId: 't1', turnId: 'turn1' }]);
    agent.completeTurn('t1', { status: 'interrupted' });
    expect(store.thread('t1').items.slice(1)).toMatchObject([{ text: '早上好' }, { message: '已停止' }]);
  });

  test.each([
    ['completed', ['failed', 'inProgress']],
    ['interrupted', ['stopped', 'stopped']],
  ])(
    'a turn that ends %s leaves its unfinished steps %j, and a later end still counts',
    async (status, after) => {
      const { store, agent } = await startAssistant();
      await store.send('你好');
      const started = (type: string) => ({ type, id: type, command: 'ls', status: 'inProgress' }) as never;
      for (const type of ['mcpToolCall', 'commandExecution'])
        agent.notify('item/started', { threadId: 't1', item: started(type) });
      agent.completeTurn('t1', { status: status as 'completed' });
      const statuses = () =>
        store.thread('t1').items.flatMap((item) => ('status' in item ? [item.status] : []));
      expect(statuses()).toEqual(after);
      agent.notify('item/completed', {
        threadId: 't1',
        item: { ...(started('commandExecution') as object), status: 'completed' } as never,
      });
      expect(statuses()).toEqual([after[0], 'completed']);
    },
  );

  test('notes an error once, no retry, and the verdict of a review', async () => {
    const { store, agent } = await startAssistant();
    await store.send('你好');
    const review = { threadId: 't1', reviewId: 'r' };
    agent.notify('item/autoApprovalReview/started', review);
    agent.notify('item/autoApprovalReview/completed', { ...review, review: { status: 'denied' } });
    agent.notify('error', { threadId: 't1', error: { message: '重连中' }, willRetry: true });
    agent.notify('error', { threadId: 't1', error: { message: '余额不足' } });
    agent.notify('thread/tokenUsage/updated', { threadId: 't1', tokenUsage: { last: { totalTokens: 5 } } });
    agent.completeTurn('t1', { status: 'failed', error: { message: '余额不足' } });
    expect(notes(store)).toEqual(['自动审核：denied', '余额不足']);
  });

  test('a retry shows one quiet line, which goes when the turn goes on or ends', async () => {
    const { store, agent } = await startAssistant();
    await store.send('你好');
    const retry = () =>
      agent.notify('error', { threadId: 't1', error: { message: '重连中' }, willRetry: true });
    retry();
    retry();
    expect(store.thread('t1').items.slice(1)).toMatchObject([
      { type: '_note', message: '连接模型服务中断，正在重试…' },
    ]);
    agent.notify('item/agentMessage/delta', { threadId: 't1', itemId: 'a', delta: '接上了' });
    expect(kinds(store)).toEqual(['userMessage', 'agentMessage']);
    retry();
    agent.completeTurn('t1');
    expect(kinds(store)).toEqual(['userMessage', 'agentMessage']);
  });

  test('its usage comes back with the history in the next run', async () => {
    const first = await startAssistant();
    await first.store.send('你好');
    for (const last of [{ totalTokens: 10 }, { inputTokens: 3, outputTokens: 4 }]) {
      first.agent.notify('thread/tokenUsage/updated', { threadId: 't1', tokenUsage: { last } });
    }
    first.agent.completeTurn('t1', { durationMs: 1500 });
    first.close();

    const turns = [{ id: 'turn1', startedAt: 99, items: [{ type: 'agentMessage', id: 'a', text: '好' }] }];
    const { store, agent } = await startAssistant({}, { 'thread/resume': () => ({ thread: { turns } }) });
    await Promise.all([store.openThread('t1'), store.loadThread('t1')]);
    expect(agent.sent('thread/resume')).toHaveLength(1);
    expect(store.thread('t1')).toMatchObject({
      startedAt: 99,
      items: [{ id: 'a' }, { id: 'usage-turn1', requests: 2, tokens: 17, durationMs: 1500 }],
    });
  });

  test('a full conversation is compacted once, and a message waits for that', async () => {
    const { store, agent } = await startAssistant();
    const full = { status: 'failed', error: { codexErrorInfo: 'contextWindowExceeded' } } as const;
    await store.send('一');
    agent.completeTurn('t1', full);
    const sending = store.send('二');
    await settled();
    expect(agent.sent('turn/start')).toHaveLength(1);

    agent.completeTurn('t1', { id: 'compaction' });
    await sending;
    agent.completeTurn('t1', full);
    expect(agent.sent('thread/compact/start')).toHaveLength(1);
    expect(notes(store).map((note) => note.slice(0, 13))).toEqual([
      '这个会话里的内容太多了（多',
      '前面的内容整理好了，接着做',
      '这个会话还是装不下（刚整理',
    ]);
  });
});

describe('folders and models', () => {
  test('a garbled folder name is mended or dropped', async () => {
    // The GBK bytes of "目录" happen to be valid UTF-8.
    const garbled = `D:\\${new TextDecoder().decode(Uint8Array.of(0xc4, 0xbf, 0xc2, 0xbc))}`;
    const { store, called } = await startAssistant({
      assistant_status: () => ({ ...READY_STATUS, cwd: garbled, projects: [garbled, 'D:\\\uFFFD', 'C:'] }),
      assistant_path_kinds: ({ paths }) => [
        { path: paths[0], kind: paths[0] === garbled ? 'missing' : 'folder' },
      ],
    });
    expect(store.get().projects).toEqual(['/home/user/Zelvik', 'D:\\目录', 'C:\\']);
    expect(called('assistant_set_config')).toMatchObject([{ config: { api_key: '', cwd: 'D:\\目录' } }]);
    expect(toastStore.get()).toContain('已从列表里移除');

    await store.removeProject('D:\\目录\\');
    expect(store.get()).toMatchObject({
      draftCwd: '/home/user/Zelvik',
      status: { cwd: '', projects: ['C:'] },
    });
  });

  test("the cached model list serves only its own service's address", async () => {
    const data = [{ id: 'agents-own', supportedReasoningEfforts: [{ reasoningEffort: 'high' }] }];
    const { store, shell } = await startAssistant(
      { assistant_list_models: () => ['cached'] },
      { 'model/list': () => ({ data }) },
    );
    shell.commands.assistant_list_models = fail('offline');
    await store.loadModels();
    expect(store.get()).toMatchObject({ models: ['cached'], model: 'cached', effort: 'medium' });

    store.patch({ status: { ...READY_STATUS, base_url: 'https://other.example' } });
    await store.loadModels();
    expect(store.get()).toMatchObject({ models: ['agents-own'], model: 'agents-own', effort: 'high' });
  });
});
