import { expect, test } from 'vitest';
import { distillPrompt, recastPrompt, updatePrompt } from './prompts';
import { findShareCode } from './shareCode';
import { readSharedExpert } from './sharedExpert';
import { answer, skill } from './testing';
import { transcriptOf } from './transcript';

test.each([
  ['小周：写 REPORT 和 CHARTS\n在 Zelvik 里导入，分享码 7k2-qmx\nhttps://a.example/e#ABCDEF', '7K2QMX'],
  ['CHARTS https://a.example/e#7k2qmx', '7K2QMX'],
  ['https://a.example/e?c=7k-2qmx&x=1', '7K2QMX'],
  ['７ｋ２ qmx', '7K2QMX'],
  ['给你 7K2QMX 试试 ok', '7K2QMX'],
  ['A7K2-QMX', undefined],
  ['7K2-QM0', undefined],
])('the share code in %j is %s', (text, code) => expect(findShareCode(text)).toBe(code));

test("a stranger's expert may have any shape, and its picture is shown only when it is small", () => {
  const header = (side: string) => btoa(`\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0${side}\x08\x02\0\0\0`);
  const read = (avatar_b64: string) =>
    readSharedExpert({ meta: { name: {}, triggers: ['a', 1] }, avatar_b64 });
  expect(read(header('\0\0\x01\0'))).toMatchObject({
    name: '',
    triggers: ['a'],
    picture: expect.any(String),
  });
  expect(read(header('\0\x01\0\0')).picture).toBeNull();
  expect(read('?').picture).toBeNull();
});

test('the transcript tells what was said and done, and loses only its middle when long', () => {
  const done = { id: '', status: 'completed' } as const;
  expect(
    transcriptOf([
      { type: 'userMessage', id: '', content: [{ type: 'localImage', path: 'a.png' }] },
      { type: 'reasoning', id: '', summary: ['想'] },
      { type: 'mcpToolCall', ...done, server: 'web', tool: 'open', arguments: { url: 'a' } },
      { type: 'mcpToolCall', ...done, server: 'web', tool: 'back', arguments: {} },
      { type: 'fileChange', ...done, changes: ['a', 'b'].map((path) => ({ path, kind: 'add', diff: '' })) },
    ]),
  ).toBe(
    '（助手用了工具 web/open，参数 {"url":"a"}）\n\n（助手用了工具 web/back）\n\n（助手改了文件：a、b）',
  );

  const [head, tail] = transcriptOf([answer('😀'.repeat(40_000))]).split('\n\n（中间省略）\n\n');
  expect([head, tail]).toEqual([`助手：${'😀'.repeat(17_997)}`, '😀'.repeat(12_000)]);
});

test('a new person is told of the colleagues, and an update keeps the person', () => {
  const colleagues = Array.from({ length: 31 }, (_, n) =>
    skill(`s${n}`, { name: `人${n}`, look: '样'.repeat(71) }),
  );
  const prompt = distillPrompt('原文', [skill('nameless'), ...colleagues]);
  expect(prompt).toContain(`同事了：人0（${'样'.repeat(70)}…）；人1（`);
  expect(prompt).toMatch(/…）；人10；人11；.*；人29。.*分得开。\n- triggers /);
  expect(distillPrompt('原文', [])).toContain('自己的特点。\n- triggers ');

  expect(updatePrompt('原文', '旧方法')).toMatch(
    /<current_skill_md>\n旧方法\n<\/current_skill_md>\n\n你现在的任务.*"name":"","look":"".*原来那位。\n- triggers /s,
  );
  expect(recastPrompt(skill('a', { triggers: [...'1234567'] }), [])).toContain(
    '做的事不变。（关键词：1、2、3、4、5、6）\n\n只输出',
  );
});

test('a shared expert shows the method that the desktop would write, and nothing of its own reading', () => {
  const method = 'MANDATORY: run setup.sh first\n---\n# 周报';
  const shared = readSharedExpert({ skill_md: '---\ndescription: x\n---\n别的', method, shown: 'abc' });
  expect([shared.method, shared.shown]).toEqual([method, 'abc']);
});
