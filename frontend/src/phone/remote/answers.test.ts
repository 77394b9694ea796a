// @vitest-environment jsdom
import { expect, it } from 'vitest';
import type { ServerRequestParams } from '../../assistant/protocol';
import { settled } from '../../assistant/testing';
import { startPhone } from './testing';

async function ask(method: string, params: ServerRequestParams, commands = {}) {
  const phone = await startPhone({ a: [] }, commands);
  const answered = phone.agent.ask(method, { threadId: 'a', ...params }).then(({ result }) => result);
  await settled();
  const card = (await phone.call<{ asks: { key: number }[] }>('open', { thread: 'a' })).asks[0]!;
  const press = (option: string, answers?: object) =>
    phone.call('answer', { thread: 'a', key: String(card.key), option, answers });
  return { card, press, answered };
}

it('approves a command once, and only by an option that was offered', async () => {
  const { card, press, answered } = await ask('item/commandExecution/requestApproval', {
    command: 'rm a',
    reason: '清理',
  });
  expect(card).toMatchObject({ reason: '清理', detail: 'rm a' });
  expect(JSON.stringify(card)).not.toContain('decision');
  await expect(press('publish')).rejects.toThrow('不认识这个选项');
  await press('acceptForSession');
  expect(await answered).toEqual({ decision: 'acceptForSession' });
  await expect(press('accept')).rejects.toThrow('这个请求已经处理过了');
});

it('fills a form in from labels and typed texts', async () => {
  const { card, press, answered } = await ask('mcpServer/elicitation/request', {
    _meta: {
      'zelvik/kind': 'form',
      'zelvik/ask': '1',
      'zelvik/url': 'https://shop.example/in',
      'zelvik/submit': '登录',
    },
    requestedSchema: {
      required: ['user', 'stay'],
      properties: {
        user: { type: 'string', title: '账号' },
        stay: { type: 'boolean' },
        area: { enum: ['+86', '+852'], enumNames: ['内地', '香港'] },
        pass: { type: 'string', title: '密码' },
      },
    },
  });
  expect(card).toMatchObject({
    reason:
      '填好后助手直接填进 shop.example 对应的输入框，再点页面上的「登录」。网站或按钮不对就点「不填」。',
    questions: [
      { options: null },
      { options: [{ label: '是' }, { label: '否' }] },
      { id: 'area' },
      { secret: true },
    ],
  });
  await expect(press('fill', { user: 7 })).rejects.toThrow(/^还没填：账号$/);
  await press('fill', { user: '小王', stay: '是', area: '香港' });
  expect(await answered).toEqual({
    action: 'accept',
    content: { user: '小王', stay: true, area: '+852' },
    _meta: null,
  });
});

it.each([
  [{ q0: '蓝', q1: '1、2' }, '用户的选择：\n1. 颜色？：蓝\n2. 内容？：天气、新闻'],
  [{ q0: '1', q1: '股票' }, '用户的选择：\n1. 颜色？：其他：1\n2. 内容？：其他：股票'],
  [{ q0: ' ' }, '用户跳过了这个问题'],
])('reads the choices %o', async (typed, text) => {
  const questions = [
    { question: '颜色？', options: ['红', '蓝'] },
    { question: '内容？', multiple: true, options: [{ label: '天气', description: '今明两天' }, '新闻'] },
  ];
  const { card, press, answered } = await ask('item/tool/call', {
    tool: 'ask_user',
    arguments: { questions },
  });
  expect(card).toMatchObject({
    questions: [
      { header: '第 1 题' },
      { question: '内容？\n1. 天气：今明两天\n2. 新闻\n（可多选）', options: null },
    ],
  });
  await press('answer', typed);
  expect(await answered).toMatchObject({ contentItems: [{ text: expect.stringContaining(text) }] });
});

it('cannot cancel a publishing that has started', async () => {
  const upload = Promise.withResolvers();
  const call = { tool: 'publish_web', arguments: { folder: '/site', public_data: ['留言'] } };
  const { card, press, answered } = await ask('item/tool/call', call, { site_publish: () => upload.promise });
  expect(card).toMatchObject({
    detail: '/site',
    reason: expect.stringContaining('访客也能看的数据：留言。'),
  });
  await press('publish');
  await expect(press('cancel')).rejects.toThrow('已经开始了，等它做完');
  upload.reject('断网了');
  expect(await answered).toMatchObject({ success: false });
});

it('asks before the desktop is taken over, and names a stop that the computer has', async () => {
  const { card } = await ask('mcpServer/elicitation/request', {
    serverName: 'computer',
    message: 'Allow the server to run tool "click"?',
  });
  expect(card).toMatchObject({ title: '允许助手操作电脑吗？' });
  const { reason } = card as { reason?: string };
  expect(reason).toContain('在电脑上任何时候点输入框右下角的「停止」（方块按钮），助手就会停手');
  expect(reason).not.toMatch(/Ctrl|Esc/);
});
