// @vitest-environment jsdom
import { expect, test } from 'vitest';
import { startAssistant } from '../testing';
import { choiceResult, readChoiceQuestions, readTypedAnswer } from './askUser';

const asking = (...options: unknown[]) => ({ question: '选哪个？', options });

test.each([
  [[], '参数不对：questions 要是一个非空数组。'],
  [Array(5).fill(asking('a', 'b')), '一次最多问 4 个问题，拆开问或者删掉一些。'],
  [[asking('a', 'b'), {}], '第 2 个问题没写 question。'],
  [[asking('a')], '「选哪个？」至少要有 2 个选项。'],
  [[asking(...'abcdefg')], '「选哪个？」的选项太多了，最多 6 个。'],
  [[asking('a', {})], '「选哪个？」有个选项没写 label。'],
  [[asking('a', { label: ' a' })], '「选哪个？」有两个选项都叫「a」。'],
])('wrong arguments fail without a card (%#)', async (questions, text) => {
  const { store, agent } = await startAssistant();
  expect(await agent.callTool('t', 'ask_user', { questions })).toEqual({ success: false, text });
  expect(store.thread('t').asks).toEqual([]);
});

test('waits for the choice, which may be typed as numbers or words', async () => {
  const { store, agent } = await startAssistant();
  const args = {
    questions: [{ ...asking(...'甲乙丙'), header: '内容' }, asking('红', '蓝'), asking('大', '小')],
  };
  const call = agent.callTool('t', 'ask_user', args);
  const questions = readChoiceQuestions(args);
  const answers = ['31', '1、5'].map((text, index) => readTypedAnswer(questions[index]!, text));
  store.answer(store.thread('t').asks[0]!, choiceResult(questions, answers));
  expect((await call).text).toBe(
    '用户的选择：\n1. 内容：甲、丙\n2. 选哪个？：其他：1、5\n3. 选哪个？：（没选，你自己定）',
  );
});
