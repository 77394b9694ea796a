import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { assistantHome, openAssistant, sendMessage } from '../harness/assistant.ts';
import { Home } from '../harness/home.ts';
import { pdf } from '../stand-ins/lib/pdf.ts';
import { png } from '../stand-ins/lib/png.ts';
import { run, say, writeFile } from '../stand-ins/model/steps.ts';

const previewOf = (name: string) => ({ css: `aside li[aria-label="${name}"] img` });

/** Runs in the page: the picture's width, and how many dark pixels each of its halves has. */
async function inkOf(selector: string) {
  const picture = document.querySelector<HTMLImageElement>(selector)!;
  await picture.decode();
  const { naturalWidth: width, naturalHeight: height } = picture;
  const context = Object.assign(document.createElement('canvas'), { width, height }).getContext('2d')!;
  context.drawImage(picture, 0, 0);
  const ink = (left: number) =>
    context.getImageData(left, 0, width / 2, height).data.filter((value, at) => at % 4 === 0 && value < 128)
      .length;
  return { width, left: ink(0), right: ink(width / 2) };
}

test('what the agent makes is listed with previews, and an earlier version can be restored', async () => {
  const { home, model, workDir } = await assistantHome();
  const opened = home.recordOpened();
  home.env.TMPDIR = home.root;
  home.write(join(workDir, '素材/a'), pdf('一疆', '第二'));
  home.write(join(workDir, '素材/封面.png'), png());
  model.script('做报告', [
    writeFile('草稿.md', '第一稿'),
    run('cp 素材/a 报告.pdf && echo %PDF-1.4 > 坏的.pdf'),
    say('做好了：[坏的](坏的.pdf) [十一月报告](报告.pdf) [素材](素材)'),
  ]);
  model.script('改草稿', [run('echo 第二稿 >> 草稿.md'), say('改完了')]);
  const { page } = await App.launch(home);

  await sendMessage(page, '做报告');
  await page.waitForText('PDF · 2 页');
  await page.click('产出 4');
  await page.waitFor(previewOf('素材'));
  await page.waitFor(previewOf('报告.pdf'));
  // One stroke against nineteen: boxes for missing glyphs would be alike.
  const { width, left, right } = await page.evaluate(inkOf, previewOf('报告.pdf').css);
  expect(width).toBe(520);
  expect(left).toBeGreaterThan(0);
  expect(right).toBeGreaterThan(3 * left);
  expect(await page.has(previewOf('坏的.pdf'))).toBe(false);

  // Between the sidebar and the panel of the smallest window, the chat's header keeps its buttons.
  const settingsShown = () =>
    document.querySelector('main [aria-label=设置]')!.getBoundingClientRect().right <=
    document.querySelector('main')!.getBoundingClientRect().right;
  await page.resize(860, 600);
  await expect.poll(() => page.evaluate(settingsShown)).toBe(true);
  await page.resize(1120, 760);

  const draft = join(workDir, '草稿.md');
  await page.invoke('artifact_snapshot', { paths: [draft], label: '定时任务「日报」运行前' });
  await page.click('收起');
  await sendMessage(page, '改草稿');
  await page.click('看看这个会话做出来的文件（1 个更新了你还没看）');
  await page.click('历史版本（1 份）');
  await page.click('打开');
  await expect.poll(opened).toEqual([expect.stringMatching(/zelvik-versions\/.*\/草稿（.* 的版本）\.md$/)]);
  expect(readFileSync(opened()[0]!, 'utf8')).toBe('第一稿\n');

  await page.click('恢复');
  await page.click('确定恢复');
  await page.waitForText('恢复前 ·');
  expect(readFileSync(draft, 'utf8')).toBe('第一稿\n');
  await page.click({ name: '跳到产出它的那条消息', within: '报告.pdf' });
  await page.waitFor({ css: '[data-flash]' });
});

test('a file that no program opens, or whose program fails, says so', async () => {
  const { home, model, workDir } = await assistantHome();
  const opened = home.recordOpened({ epub: 3, odt: 4 });
  home.write(join(workDir, '数据.epub'), 'x');
  home.write(join(workDir, '坏的.odt'), 'x');
  model.script('给我文件', [say('在这里：[数据](数据.epub)，还有[另一个](坏的.odt)')]);
  const app = await App.launch(home);
  const { page } = app;

  await sendMessage(page, '给我文件');
  await page.click('数据');
  await page.waitForText('这台电脑上没有能打开「数据.epub」的程序。可以在文件夹中找到它，换一个程序打开');
  await page.screenshot('open-no-program.png');
  await page.click('另一个');
  await page.waitForText('没能打开「坏的.odt」：打开它的程序没有成功。可以在文件夹中找到它，换一个程序打开');
  expect(opened()).toEqual([join(workDir, '数据.epub'), join(workDir, '坏的.odt')]);
  // The opener's own words are kept for whoever reads the log.
  expect(app.log()).toContain('xdg-open ended with code 4');
});

test('a conversation is found by a word that was said in it', async () => {
  const { page, model } = await openAssistant();
  model.script('汇总', [run('echo 命令里的字'), say('**华东**的 Revenue\n增长最快')]);
  await sendMessage(page, '汇总销售');
  await page.waitForText('增长最快');
  await page.click('新聊天');
  await sendMessage(page, '别的事');
  await page.waitForText('收到：别的事');

  const search = (query: string) => page.invoke('assistant_search_content', { query });
  expect(await search('汇总销售')).toMatchObject([{ role: 'user', hits: 1 }]);
  expect(await search('命令里的字')).toEqual([]);

  await page.press('Control+k');
  await page.fill({ css: '[role=combobox]' }, 'revenue 增长');
  await page.waitForText('助手回的');
  await page.waitFor({ css: '[role=option] small mark' });
  expect(await page.shows('华东的 Revenue')).toBe(true);
  expect(await page.shows('**')).toBe(false);
  await page.screenshot('palette-found-text.png');
  await page.press('Enter');
  await page.waitForNoText('收到：别的事');
  await page.waitForText('增长最快');
});

test('a program or a file not known to be plain is opened only after a warning, and a pipe or a share never', async () => {
  const home = new Home();
  const opened = home.recordOpened();
  const script = home.write('报告', '#!/bin/sh\n', 0o755);
  const pipe = join(home.path, 'site/pipe.png');
  home.write('site/index.html', '');
  execFileSync('mkfifo', [pipe]);
  const app = await App.launch(home);
  const { page } = app;

  expect(await page.invoke('assistant_file_info', { paths: [pipe] })).toMatchObject([{ kind: 'file' }]);
  expect(await page.invoke('site_prepare', { target: '~/site' })).toMatchObject({ skipped: ['pipe.png'] });
  for (const command of ['assistant_read_image', 'assistant_read_pdf', 'assistant_open_path'] as const) {
    await expect(page.invoke(command, { path: pipe })).rejects.toThrow(pipe);
  }

  await page.evaluate((path) => void window.__ZELVIK__.invoke('assistant_open_path', { path }), script);
  await expect.poll(async () => (await app.shownWindows()).size).toBe(2);
  expect(opened()).toEqual([]);
  await app.pressInWindow('Zelvik', 'key', 'Left', 'Left', 'Return');
  await expect.poll(opened).toEqual([script]);

  // Not a program, but not known to be plain either.
  const theme = home.write('暗色.theme', '[Theme]\n');
  await page.evaluate((path) => void window.__ZELVIK__.invoke('assistant_open_path', { path }), theme);
  await expect.poll(async () => (await app.shownWindows()).size).toBe(2);
  expect(opened()).toEqual([script]);
  await app.pressInWindow('Zelvik', 'key', 'Left', 'Left', 'Return');
  await expect.poll(opened).toEqual([script, theme]);

  const share = '//./C:/../UNC/host/share/x.png';
  await expect(page.invoke('assistant_open_path', { path: share })).rejects.toThrow(
    `不打开网络上的文件：${share}`,
  );
});
