// Conversations with the real agent, through the real window.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import type { Page } from '../harness/page.ts';
import { png } from '../stand-ins/lib/png.ts';
import { run, say, sayInPieces, think, writeFile } from '../stand-ins/model/steps.ts';

const textOf = (page: Page, css: string) =>
  page.evaluate((css) => document.querySelector(css)?.textContent, css);

test('an answer streams in, can be steered and stopped, and the chat is found again after a restart', async () => {
  const { app, page, model, home } = await openAssistant();
  const rest = Promise.withResolvers();
  model.titleOf = () => '标题：十一月销售汇总';
  model.script('汇总', [
    think('先看看有什么'),
    run('ls'),
    writeFile('汇总.csv', '华东,61'),
    sayInPieces('合计 **128 万元**', rest.promise, '，见[汇总表](./汇总.csv)。'),
  ]);
  model.script('慢慢想', [sayInPieces('想到一半', new Promise(() => {}))]);
  const stalled = async () => {
    await sendMessage(page, '慢慢想');
    await page.waitForText(/慢慢想\s+想到一半\s+(复制\s+)?工作中/);
  };

  await sendMessage(page, '做一份汇总');
  await page.waitForText('合计 128 万元');
  expect(await page.has('发送')).toBe(false);
  rest.resolve(null);
  await page.waitForText(/CSV · \d+ B\s[^]*6\.1 Sol · 用时/);
  await page.click('完成了 2 个步骤');
  await page.waitForText(/先看看有什么\s+查看文件夹\s+修改文件\s+汇总\.csv/);
  await expect.poll(() => textOf(page, 'main h1')).toBe('十一月销售汇总');

  await stalled();
  await page.fill('消息', '按地区分');
  await page.click('发送');
  await page.waitForText(/收到：按地区分[^]*用时/);
  expect((await page.text()).match(/用时/g), 'the last message joined the running turn').toHaveLength(2);

  await stalled();
  await page.click('停止');
  await page.waitForText('已停止');

  await app.quit();
  const { page: again } = await App.launch(home);
  await again.click('十一月销售汇总');
  await again.waitForText(/做一份汇总[^]*合计 128 万元，见汇总表。[^]*收到：按地区分[^]*用时/);
  await sendMessage(again, '继续');
  await again.waitForText('收到：继续');
  expect(JSON.stringify(model.turns.at(-1)?.body.input)).toContain('做一份汇总');
});

test('the sidebar draws its sections where they stay, so that the earliest click lands on its button', async () => {
  const { page } = await openAssistant();
  // Every place where the button has stood, frame by frame, from the moment the page has drawn.
  const places = await page.evaluate(async () => {
    const seen = new Set<number>();
    for (const until = performance.now() + 2000; performance.now() < until;) {
      const button = document.querySelector('[aria-label=添加文件夹作为项目]');
      if (button) seen.add(button.getBoundingClientRect().top);
      await new Promise(requestAnimationFrame);
    }
    return [...seen];
  });
  expect(places).toHaveLength(1);
});

test('the chosen project, attachments, model and effort reach the agent; chats are renamed and removed', async () => {
  const { app, page, model, home, workDir } = await openAssistant();
  const project = join(home.root, 'budget');
  mkdirSync(project);
  const notes = home.write(join(home.root, 'notes.txt'), '备注');
  const chart = home.write('图表.png', png());
  model.script('在哪', [run('pwd'), say((turn) => `在 ${/\S*budget/.exec(turn.results[0]!)}`)]);

  await page.click('添加文件夹作为项目');
  await app.chooseInDialog('选择助手的工作目录', project);
  await page.waitFor(`工作目录：${project}`);
  await page.click('添加文件或图片（也可以直接拖进来、粘贴截图）');
  await app.chooseInDialog('选择要发给助手的文件', notes);
  await page.waitForText('notes.txt');
  await page.deliver('shell://file-drop', [chart, '/gone.txt']);
  await page.waitForText('找不到：gone.txt');
  await page.waitFor({ css: '[aria-label=附件] img' });

  await page.click('6.1 Sol 中');
  await page.click('换模型');
  await page.click('GPT-6 Luna');
  await page.press('ArrowRight', 'Escape');
  await page.waitFor('6 Luna 高');
  await sendMessage(page, '在哪');
  await page.waitForText(`在 ${project}`);
  expect(model.turns[0]).toMatchObject({
    prompt: expect.stringContaining(notes),
    pictures: 1,
    body: { model: 'gpt-6-luna', reasoning: { effort: 'high' } },
  });
  expect(await textOf(page, `:disabled[title="这个会话的工作目录已固定：${project}"]`)).toBe('budget');

  const openMenu = (row: string) => page.click({ name: '更多', within: row });
  await openMenu('在哪');
  await page.click('重命名');
  await page.fill('重命名', '预算问答');
  await page.press('Enter');
  await expect.poll(() => textOf(page, 'main h1')).toBe('预算问答');
  await openMenu('budget');
  expect([await page.has('打开文件夹'), await page.has('从列表移除')]).toEqual([true, false]);
  await page.press('Escape');

  await page.click('新聊天');
  await sendMessage(page, '第二个');
  await page.waitForText('用时');
  await openMenu('第二个');
  await page.click('删除');
  await page.click('确认删除（找不回来）');
  await page.waitForNoText('第二个');
  await openMenu('预算问答');
  await page.click('归档');
  await page.waitForNoText('预算问答');
  await openMenu('budget');
  await page.click('从列表移除');
  await page.waitForNoText('budget');
  await page.waitFor(`工作目录：${workDir}`);
});

test('a long thread opens at its end, stays put while it is read, and goes back to its start', async () => {
  const { page } = await openAssistant({
    agent: {
      threads: [{ name: '很长的会话', items: 400 }],
      turns: { 长文: { say: '一行\n\n'.repeat(3000), pace: { deltasPerSecond: 20 } } },
    },
  });
  const scroll = (by: number) =>
    page.evaluate(async (by) => {
      const view = document.querySelector('[role=log]')!;
      view.scrollTop += by;
      await new Promise((painted) => requestAnimationFrame(() => setTimeout(painted)));
      return { top: view.scrollTop, toEnd: view.scrollHeight - view.scrollTop - view.clientHeight };
    }, by);

  await page.click('很长的会话');
  await page.waitForText('第 100 个回答');
  expect((await scroll(0)).toEnd).toBeLessThan(2);
  expect(await page.shows('第 50 个回答')).toBe(false);
  await expect.poll(() => scroll(-5000).then(() => page.shows(/今天 [\d:]+\s+第 1 个问题/))).toBe(true);

  await sendMessage(page, '长文');
  await page.waitForText(/(一行\s+){30}/);
  await expect.poll(async () => (await scroll(0)).toEnd).toBeLessThan(2);
  const reading = await scroll(-300);
  await expect.poll(async () => (await scroll(0)).toEnd).toBeGreaterThan(reading.toEnd + 500);
  expect((await scroll(0)).top).toBe(reading.top);
});
