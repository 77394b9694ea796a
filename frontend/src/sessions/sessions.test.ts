// @vitest-environment jsdom
import { expect, onTestFinished, test, vi } from 'vitest';
import { threadState } from '../assistant/selectors';
import { initialAssistantState } from '../app/assistantBase';
import { settled, startAssistant } from '../assistant/testing';
import type { EventName } from '../bridge/contract';
import { fakeShell } from '../bridge/testing';
import { toastStore } from '../lib/toast';
import type { SessionState } from './protocol';
import { createReplica } from './replica';

const SIGNED_OUT = '主界面已经退出登录了。到主界面重新登录以后，再从这里打开。';

async function openWindow(threadId: string) {
  const { store, link } = createReplica(threadId, initialAssistantState());
  onTestFinished(link.start());
  await settled();
  return { replica: store, link, mirrored: () => threadState(store.get(), threadId) };
}

/** The main window in the middle of a turn of thread t1, and a session window of that thread. */
async function bothWindows() {
  const main = await startAssistant({ session_show_main: () => null });
  const pushed: SessionState[] = [];
  // Between real windows only JSON crosses.
  main.shell.shell.emitTo = async (_label, event, payload) => {
    if (event === 'session://state') pushed.push(payload as SessionState);
    await Promise.resolve();
    main.shell.deliver(event as EventName, JSON.parse(JSON.stringify(payload)));
  };
  await main.store.send('你好');
  return { ...main, pushed, ...(await openWindow('t1')) };
}

test('the window follows its thread, and is sent only what is new in it', async () => {
  const { store, agent, replica, mirrored, pushed } = await bothWindows();
  const stream = (threadId: string, delta: string) => {
    agent.notify('item/agentMessage/delta', { threadId, itemId: 'a', delta });
    return settled();
  };
  await stream('t1', '早');
  const before = replica.get();
  pushed.length = 0;
  await stream('t1', '上');
  await stream('other', '机密');
  await stream('t1', '好');
  expect(pushed).toEqual(['上', '好'].map((appended) => ({ thread: { streamed: [{ id: 'a', appended }] } })));
  expect(replica.get()).toBe(before);
  expect(replica.streams.latest(mirrored().items[1]!)).toMatchObject({ text: '早上好' });

  agent.completeTurn('t1', { status: 'interrupted' });
  await settled();
  expect(mirrored()).toEqual(store.thread('t1'));
});

test("it sends with its own choices, which outlast it and leave the main window's alone", async () => {
  const { store, agent, replica, mirrored } = await bothWindows();
  agent.completeTurn('t1');
  replica.setMode('ask');
  await replica.send('再来');
  await settled();
  expect(agent.sent('turn/start')[1]).toMatchObject({ threadId: 't1', approvalsReviewer: 'user' });
  expect(mirrored().items.map(({ id }) => id)).toEqual(['user1', 'user2']);
  expect([store.get().mode, store.modeOf('t1')]).toEqual(['auto', 'ask']);
  expect((await openWindow('t1')).replica.get().mode).toBe('ask');
});

test('a question is answered once, from either window', async () => {
  const { store, agent, replica, mirrored } = await bothWindows();
  const answer = agent.ask('item/fileChange/requestApproval', { threadId: 't1' });
  await settled();
  const question = mirrored().asks[0]!;
  replica.answer(question, { decision: 'accept' });
  replica.answer(question, { decision: 'decline' });
  await settled();
  expect((await answer).result).toEqual({ decision: 'accept' });
  expect([store.thread('t1').asks, mirrored().asks, toastStore.get()]).toEqual([
    [],
    [],
    '这个确认已经处理过了',
  ]);
});

test('the main window refuses strangers and operations that are not for session windows', async () => {
  const { shell, replica, link, pushed, agent } = await bothWindows();
  await replica.remove('t1');
  expect([toastStore.get(), agent.sent('thread/delete')]).toEqual(['主界面不认识这个操作：remove', []]);
  await expect(link.call('constructor')).rejects.toThrow('主界面不认识这个操作');

  pushed.length = 0;
  shell.deliver('session://hello', { label: 'session-x', tid: 't1' });
  shell.deliver('session://closed', 'session-t1');
  agent.completeTurn('t1');
  await settled();
  expect(pushed).toEqual([]);
  await expect(link.call('init')).rejects.toThrow('这个会话窗口还没连上主界面');
});

test('a thread that is being watched in its window does not become unread', async () => {
  const { store, agent, shell } = await bothWindows();
  store.newChat();
  shell.deliver('session://watch', { label: 'session-t1', tid: 't1', watching: true });
  agent.completeTurn('t1');
  expect(store.thread('t1').unread).toBe(false);
});

test('the window says when its thread was archived or the user signed out, and recovers after a sign-in', async () => {
  const { store, agent, link, close } = await bothWindows();
  const { 'thread/resume': resume } = agent.replies;
  agent.replies['thread/resume'] = () => Promise.reject('is archived');
  await store.archive('t1');
  await settled();
  expect(link.status.get()).toEqual({ state: 'missing', message: '这个会话已经删除或归档了' });

  close();
  await expect(link.call('init')).rejects.toThrow(SIGNED_OUT);
  expect(link.status.get().message).toBe(SIGNED_OUT);

  agent.replies['thread/resume'] = resume;
  store.emit('opened');
  await settled();
  expect(link.status.get().state).toBe('ready');
});

test('with no main window to answer, the link is lost after twenty greetings', async () => {
  vi.useFakeTimers();
  onTestFinished(() => void vi.useRealTimers());
  fakeShell();
  const { link } = await openWindow('t1');
  await vi.advanceTimersByTimeAsync(18_000);
  expect(link.status.get().state).toBe('connecting');
  await vi.advanceTimersByTimeAsync(1000);
  expect(link.status.get().state).toBe('lost');
});
