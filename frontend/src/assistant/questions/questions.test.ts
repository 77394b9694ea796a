// @vitest-environment jsdom
import { generateKeyPairSync, privateDecrypt } from 'node:crypto';
import { describe, expect, test } from 'vitest';
import { startAssistant } from '../testing';
import { askPicture, choose, describeQuestion } from './describe';
import { ELICITATION } from './elicitation';
import { formAnswer, formFields, formFooter, initialValues, missingFields } from './form';

async function withQuestions() {
  const assistant = await startAssistant();
  const { store, agent } = assistant;
  return {
    ...assistant,
    runTool: (threadId: string, serverName: string, tool: string) =>
      agent.ask(ELICITATION, { threadId, serverName, message: `Allow the server to run tool "${tool}"?` }),
    titles: (threadId: string) => store.thread(threadId).asks.map((ask) => describeQuestion(ask).title),
    press(threadId: string, label: string) {
      const question = store.thread(threadId).asks[0]!;
      choose(
        store,
        question,
        describeQuestion(question).choices.find((choice) => choice.label === label)!,
      );
    },
  };
}

const ACCEPTED = { result: { action: 'accept', content: {}, _meta: null } };

test('a command approval is answered once and counted; one that the agent withdraws just goes', async () => {
  const { store, agent, titles, press } = await withQuestions();
  const answer = agent.ask('item/commandExecution/requestApproval', { threadId: 'a', command: 'rm x.txt' });
  void agent.ask('item/fileChange/requestApproval', { threadId: 'a' });
  agent.notify('serverRequest/resolved', { requestId: 1 });
  expect(titles('a')).toEqual(['助手想删除文件 x.txt，允许吗？']);

  const [question] = store.thread('a').asks;
  press('a', '拒绝');
  store.answer(question!, { decision: 'accept' });
  expect((await answer).result).toEqual({ decision: 'decline' });
  expect(store.thread('a')).toMatchObject({ asks: [], approvals: 1 });
});

test('a tool needs a card only in mode ask, and not again in a thread that allowed it', async () => {
  const { store, runTool, titles, press } = await withQuestions();
  expect(await runTool('a', 'playwright', 'browser_click')).toMatchObject(ACCEPTED);

  store.setMode('ask');
  expect(await runTool('a', 'playwright', 'browser_ask_user')).toMatchObject(ACCEPTED);
  void runTool('a', 'playwright', 'browser_click');
  press('a', '本次会话都允许');
  expect(await runTool('a', 'playwright', 'browser_click')).toMatchObject(ACCEPTED);
  void runTool('b', 'playwright', 'browser_click');
  expect(titles('b')).toEqual(['允许助手用浏览器点击？']);
});

test("the relay's check of an approved desktop tool asks nothing but the takeover, in mode ask too", async () => {
  const { store, agent, titles, press } = await withQuestions();
  const check = (tool: string) =>
    agent.ask(ELICITATION, {
      threadId: 'a',
      serverName: 'computer',
      message: `run tool "${tool}"`,
      _meta: { 'zelvik/takeover-check': true },
    });
  store.setMode('ask');
  expect(await check('screenshot')).toMatchObject(ACCEPTED);
  void check('click');
  expect(titles('a')).toEqual(['允许助手操作这台电脑吗？']);
  press('a', '开始操作');
  expect(await check('type')).toMatchObject(ACCEPTED);
});

test('the desktop is taken over only with consent, even in mode full, and a stop is noticed', async () => {
  const { store, agent, runTool, titles, press } = await withQuestions();
  store.setMode('full');
  for (const label of ['先不用', '开始操作']) {
    void runTool('a', 'computer', 'click');
    expect(titles('a')).toEqual(['允许助手操作这台电脑吗？']);
    press('a', label);
  }
  expect(await runTool('a', 'computer', 'type')).toMatchObject(ACCEPTED);

  const result = { content: [{ type: 'text', text: '{"emergencyStop":{"latched":true}}' }] };
  const call = {
    id: 'c',
    server: 'computer',
    tool: 'type',
    arguments: {},
    status: 'failed',
    result,
  } as const;
  agent.notify('item/completed', { threadId: 'a', item: { type: 'mcpToolCall', ...call } });
  expect(store.thread('a').desktopStopped).toBe(true);
  await store.restoreDesktop();
  expect(store.thread('a').desktopStopped).toBe(false);
});

test('a QR card follows the live view, and closes when the code was scanned', async () => {
  const { store, agent, shell } = await withQuestions();
  const request = { threadId: 'a', _meta: { 'zelvik/kind': 'qr', 'zelvik/ask': 'k', 'zelvik/qr': '/1.png' } };
  const shown = () => askPicture(store.thread('a').asks[0]!, store.thread('a').qr);
  const answer = agent.ask(ELICITATION, request);
  expect(shown()).toBe('/1.png');
  shell.deliver('assistant-live-frame', { type: 'qr', thread: 'a', ask: 'k', path: '/2.png' });
  expect(shown()).toBe('/2.png');

  shell.deliver('assistant-live-frame', { type: 'qr-done', thread: 'a', ask: 'k' });
  expect((await answer).result).toMatchObject({ action: 'cancel' });
  expect((await agent.ask(ELICITATION, request)).result).toMatchObject({ action: 'cancel' });
});

describe('a form', () => {
  const { publicKey, privateKey } = generateKeyPairSync('rsa', { modulusLength: 2048 });
  const form = (meta: object) => ({
    _meta: { 'zelvik/kind': 'form', 'zelvik/ask': 'k', 'zelvik/url': 'https://shop.example/in', ...meta },
    requestedSchema: {
      required: ['user'],
      properties: {
        user: { type: 'string', title: '淘口令' },
        pass: { type: 'string', title: '登录密码' },
        age: { type: 'integer' },
        stay: { type: 'boolean' },
        size: { oneOf: [{ const: 's', title: '小' }, { const: 'l' }] },
      },
    },
  });
  const sealing = form({
    'zelvik/key': publicKey.export({ type: 'spki', format: 'der' }).toString('base64'),
  });
  const fields = formFields(sealing);

  test('needs its required fields, leaves empty ones out and encrypts the password', async () => {
    expect(missingFields(fields, { user: ' ' }).map(({ key }) => key)).toEqual(['user']);
    const answer = await formAnswer(sealing, { ...initialValues(fields), user: '张', pass: '口令1' });
    const { pass, ...rest } = (answer as { content: { pass: string } }).content;
    expect(rest).toEqual({ user: '张', stay: false, size: 's' });
    const sealed = Buffer.from(pass.replace('zelvik-enc:', ''), 'base64');
    expect(privateDecrypt({ key: privateKey, oaepHash: 'sha256' }, sealed).toString()).toBe('口令1');
    await expect(formAnswer(sealing, { pass: 'x'.repeat(191) })).rejects.toThrow('最多 190 个字节');
  });

  test('promises that the password stays from the model only when it is encrypted', () => {
    expect(formFooter(sealing)).toContain('不会发给 AI');
    expect(formFooter(form({}))).toBe('填好后助手直接填进对应的输入框。网站不对就点「不填」。');
  });
});
