// @vitest-environment jsdom
import { fireEvent, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import type { Item } from '../assistant/items';
import type { ServerRequestParams } from '../assistant/protocol';
import { Chat } from './Chat';
import { button, doing, press, showWithAssistant, typeInto } from './testing';
import { showItem } from '../assistant/jump';
import { settingsRoute } from '../lib/navigation';

const ELICITATION = 'mcpServer/elicitation/request';
const threadId = 't1';

/** A thread in its first turn. */
async function busyThread(commands = {}) {
  const assistant = await showWithAssistant(<Chat />, commands);
  await doing(() => assistant.store.send('开始'));
  const complete = (item: object) =>
    doing(() => assistant.agent.notify('item/completed', { threadId, item: item as Item }));
  /** Shows the question; `result` is filled in once it is answered. */
  const ask = async (method: string, params: ServerRequestParams) => {
    const answer: { result?: unknown } = {};
    await doing(() =>
      assistant.agent.ask(method, { threadId, ...params }).then((line) => Object.assign(answer, line)),
    );
    return answer;
  };
  return { ...assistant, complete, ask };
}

test('Enter sends, but not with Shift or while an input method composes', async () => {
  const { agent } = await showWithAssistant(<Chat />);
  await typeInto('消息', '你好');
  for (const [key, sent] of [
    [{ shiftKey: true }, 0],
    [{ keyCode: 229 }, 0],
    [{}, 1],
  ] as const) {
    await doing(() => fireEvent.keyDown(screen.getByLabelText('消息'), { key: 'Enter', ...key }));
    expect(agent.sent('turn/start')).toHaveLength(sent);
  }
});

test("a started chat's folder cannot be changed, and its button shows that", async () => {
  const { store } = await showWithAssistant(<Chat />);
  const folder = () => screen.getByTitle(/^(工作目录|这个会话的工作目录已固定)：/);
  expect(folder()).toHaveProperty('disabled', false);
  expect(folder().querySelector('.lucide-folder-lock')).toBeNull();
  await doing(() => store.send('开始'));
  expect(folder()).toHaveProperty('disabled', true);
  expect(folder().querySelector('.lucide-folder-lock')).not.toBeNull();
});

test('a form waits for its required fields and stays open when a secret cannot be sent', async () => {
  const { ask } = await busyThread();
  const answer = await ask(ELICITATION, {
    serverName: 'playwright',
    _meta: { 'zelvik/kind': 'form', 'zelvik/ask': 'a', 'zelvik/key': 'AAAA' },
    requestedSchema: {
      required: ['user'],
      properties: {
        user: { title: '账号' },
        word: { title: '密码' },
        age: { type: 'integer' },
        keep: { type: 'boolean', title: '记住' },
      },
    },
  });
  expect(button('填进去').disabled).toBe(true);
  await typeInto('账号', 'li');
  await typeInto('密码', 'x'.repeat(191));
  expect(document.querySelectorAll('[type=password]')).toHaveLength(1);
  await press('填进去');
  expect(screen.getByRole('alert').textContent).toContain('最多 190 个字节');

  await typeInto('密码', '');
  fireEvent.click(screen.getByLabelText('记住'));
  await press('填进去');
  expect(answer.result).toEqual({ action: 'accept', content: { user: 'li', keep: true }, _meta: null });
});

test("the agent's own questions are answered by an option or a text", async () => {
  const { ask } = await busyThread();
  const options = [{ label: '红' }, { label: '蓝' }];
  const answer = await ask('item/tool/requestUserInput', {
    questions: [
      { id: 'a', header: '', question: '颜色？', options },
      { id: 'b', header: '', question: '名字？' },
    ],
  });
  fireEvent.click(screen.getByLabelText('蓝'));
  await typeInto('名字？', '小周');
  await press('回答');
  expect(answer.result).toEqual({ answers: { a: { answers: ['蓝'] }, b: { answers: ['小周'] } } });
});

test('the live picture shows while the assistant works, a QR code takes its place, and the last one stays', async () => {
  const { agent, shell, ask, complete } = await busyThread({
    assistant_read_image: ({ path }: { path: string }) => `data:${path}`,
  });
  const pictures = () => screen.queryAllByRole('img').map((picture) => picture.getAttribute('src'));
  const frame = (payload: object) =>
    doing(() => shell.deliver('assistant-live-frame', { thread: threadId, ...payload }));
  await complete({
    type: 'mcpToolCall',
    id: 'call',
    server: 'playwright',
    tool: 'browser_click',
    status: 'completed',
  });
  await frame({ type: 'frame', item: 'call', path: '/page', title: '首页', url: 'https://www.a.example/x' });
  expect(screen.getByAltText('首页 · a.example').getAttribute('src')).toBe('data:/page');

  await ask(ELICITATION, { _meta: { 'zelvik/kind': 'qr', 'zelvik/ask': 'q', 'zelvik/qr': '/first' } });
  expect(pictures()).toEqual(['data:/first']);
  await frame({ type: 'qr', ask: 'q', path: '/second' });
  expect(pictures()).toEqual(['data:/second']);
  await frame({ type: 'qr-done', ask: 'q' });

  await press('收起画面');
  expect(pictures()).toEqual([]);
  await doing(() => agent.completeTurn(threadId));
  await press('放大看');
  expect(screen.getByRole('dialog').textContent).toContain('这是做完时的样子');
});

test('a picture that was redrawn under the same name shows anew in the next answer', async () => {
  let onDisk = 'data:image/png;base64,old';
  const { complete } = await busyThread({ assistant_read_image: () => onDisk });
  await complete({ type: 'agentMessage', id: 'first', text: '![初稿](/chart.png)' });
  await doing(() => (onDisk = 'data:image/png;base64,new'));
  await complete({ type: 'agentMessage', id: 'second', text: '![改过的](/chart.png)' });
  expect(await screen.findByAltText('改过的')).toHaveProperty('src', onDisk);
});

test('what the chat says of desktop control holds on Windows, and names the stop that the composer has', async () => {
  const { ask, complete } = await busyThread();
  const foreign = /macOS|Ctrl|Alt|Esc|系统设置|开关|屏幕录制|辅助功能|输入监控|状态卡片|重启/;
  const stop = '点输入框右下角的「停止」（方块按钮）';
  const card = (title: string) => screen.getByText(title).closest('section')!;
  const failed = (id: string, server: string, message: string) =>
    complete({ type: 'mcpToolCall', id, server, tool: 'click', status: 'failed', error: { message } });

  await ask(ELICITATION, { serverName: 'computer', message: 'Allow the server to run tool "click"?' });
  expect(card('允许助手操作这台电脑吗？').textContent).not.toMatch(foreign);
  expect(card('允许助手操作这台电脑吗？').textContent).toContain(stop);
  button('停止');
  await press('开始操作');

  // A browser that is refused has nothing to do with a permission of the desktop.
  await failed('b', 'playwright', 'Automation permission denied');
  expect(screen.queryByText('桌面操控没有权限做这一步')).toBeNull();
  await failed('c', 'computer', 'Accessibility permission not granted');
  const refused = card('桌面操控没有权限做这一步');
  expect(refused.textContent).not.toMatch(foreign);
  expect(refused.textContent).toContain('读不到窗口信息');
  expect([...refused.querySelectorAll('button')].map((shown) => shown.textContent)).toEqual(['去检查']);
  await press('去检查');
  expect(settingsRoute.get()).toMatchObject({ page: 'computer' });

  await failed('d', 'computer', 'stopped_by_user');
  expect(card('桌面操控在这个会话里停了').textContent).not.toMatch(foreign);
  expect(card('桌面操控在这个会话里停了').textContent).toContain(stop);
});

test('restoring desktop control warns first when it would interrupt other threads', async () => {
  const { agent, called, complete } = await busyThread();
  agent.notify('turn/started', { threadId: 'other', turn: { id: 'x' } });
  await complete({
    type: 'mcpToolCall',
    id: 'c',
    server: 'computer',
    tool: 'click',
    status: 'failed',
    error: { message: 'stopped_by_user' },
  });
  await press('恢复桌面操控');
  screen.getByText(/另外 1 个会话正在做事/);
  expect(called('assistant_start')).toHaveLength(1);
  await press('仍然恢复');
  expect(called('assistant_start')).toHaveLength(2);
});

test('the debug view shows commands with the end of their output; a malformed item spoils only its row', async () => {
  window.addEventListener('error', (expected) => expected.preventDefault());
  const { store, complete } = await busyThread();
  await complete({
    type: 'commandExecution',
    id: 'c',
    command: 'make',
    status: 'failed',
    exitCode: 2,
    aggregatedOutput: `开头${'x'.repeat(4000)}`,
  });
  expect(screen.queryByText('make')).toBeNull();
  await doing(() => store.setDebug(true));
  await complete({ type: 'agentMessage', id: 'broken', text: null });
  screen.getByRole('alert');
  screen.getByText('退出码 2');
  screen.getByText(`…${'x'.repeat(4000)}`);
});

test('a long thread draws only its end, reaches back for a jump, and offers a retry when it cannot be read', async () => {
  Element.prototype.scrollIntoView = vi.fn();
  const { agent, store } = await showWithAssistant(
    <Chat />,
    {},
    { 'thread/resume': () => Promise.reject('坏了') },
  );
  await doing(() => store.openThread('long'));
  expect(screen.getByRole('alert').textContent).toContain('打开会话失败：坏了');

  const items = Array.from({ length: 100 }, (_, index) => ({
    type: 'agentMessage',
    id: `m${index}`,
    text: `第${index}条`,
  }));
  agent.replies['thread/resume'] = () => ({ thread: { turns: [{ id: 'a', items }] } });
  await press('重试');
  screen.getByText('第99条');
  expect(screen.queryByText('第50条')).toBeNull();
  await doing(() => expect([showItem('m50'), showItem('none')]).toEqual([true, false]));
  expect(document.querySelector('[data-flash] p')?.textContent).toBe('第50条');
});
