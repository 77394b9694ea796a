// The real agent asks before it acts, and does what the user answered.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import { askToRun, callTool, say, writeFile } from '../stand-ins/model/steps.ts';

test('each mode lets through what it should, and each card is obeyed', async () => {
  const { page, model, workDir } = await openAssistant();
  const made = (name: string) => existsSync(join(workDir, name));
  const switchMode = async (from: string, to: string) => {
    await page.click(from);
    await page.click(to);
  };
  const turn = async (cue: string, steps: Parameters<typeof model.script>[1]) => {
    model.script(cue, [...steps, say(`${cue}结束`)]);
    await sendMessage(page, cue);
  };
  const ended = async (cue: string) => {
    await page.waitForText(`${cue}结束`);
    await expect.poll(() => page.has('停止')).toBe(false);
  };

  await turn('放行', [askToRun('touch reviewed.txt')]);
  await ended('放行');
  model.review = 'deny';
  await turn('拦下', [askToRun('touch denied.txt')]);
  await ended('拦下');
  expect([made('reviewed.txt'), made('denied.txt')]).toEqual([true, false]);
  await page.click('1 个步骤没成功');
  await page.waitForText('自动审核：denied');

  await switchMode('帮我批准', '先问我');
  const again = askToRun('touch again.txt');
  await turn('命令', [
    askToRun('touch yes.txt', '要建一个文件'),
    askToRun('cat yes.txt; rm yes.txt'),
    again,
    again,
  ]);
  await page.waitForText(/助手想写入文件 yes\.txt，允许吗？\s+要建一个文件/);
  await page.waitFor('等待你的确认');
  expect(made('yes.txt')).toBe(false);
  await page.click('允许');
  await page.waitForText('助手想运行命令，允许吗？');
  await page.click('查看具体命令');
  await page.waitForText('cat yes.txt; rm yes.txt');
  await page.click('拒绝');
  await page.waitForText('这个会话里已经问了 2 次');
  await page.click('这条不用再问');
  await ended('命令');
  expect([made('yes.txt'), made('again.txt')]).toEqual([true, true]);

  // The agent guards this folder even inside its own workspace.
  await turn('改动', [writeFile('.codex/no.txt', '否'), writeFile('.codex/yes.txt', '是')]);
  await page.waitForText('助手想修改文件，允许吗？');
  await page.click('拒绝');
  await expect.poll(() => model.turns.at(-1)?.results.length).toBe(1);
  await page.click('允许');
  await ended('改动');
  expect([made('.codex/no.txt'), made('.codex/yes.txt')]).toEqual([false, true]);

  const questions = [
    { question: '想看什么？', header: '内容', multiple: true, options: ['新闻', '天气', '股票'] },
  ];
  await turn('选择', [callTool('ask_user', { questions })]);
  await page.click('新闻');
  await page.click('股票');
  await page.fill('其他', '笑话');
  await page.click('提交');
  await ended('选择');
  await page.waitForText('你选了 内容：新闻、股票、其他：笑话');
  expect(model.turns.at(-1)?.results[0]).toContain('新闻、股票、其他：笑话');

  await turn('不选了', [callTool('ask_user', { questions })]);
  await page.waitForText('助手想问你');
  await page.click('停止');
  await page.waitForText('已停止');
  expect(await page.shows('助手想问你')).toBe(false);

  // A step stopped while it waited for its approval is neither done nor under way.
  await turn('停下', [askToRun('touch stopped.txt')]);
  await page.waitForText('助手想写入文件 stopped.txt，允许吗？');
  await page.click('停止');
  await page.click('1 个步骤已停止');
  await page.waitForText(/写入文件\s*stopped\.txt\s*已停止/);
  expect([await page.shows('进行中'), made('stopped.txt')]).toEqual([false, false]);

  await switchMode('先问我', '完全访问');
  await page.waitForText('不设沙箱、不询问');
  await turn('不问', [writeFile('.codex/free.txt', '随意')]);
  await ended('不问');
  expect(made('.codex/free.txt')).toBe(true);
});
