// A conversation in a window of its own, and the desktop shortcut that opens it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { askToRun, say, sayInPieces } from '../stand-ins/model/steps.ts';

const titles = async (app: App) => [...(await app.shownWindows()).values()].sort();

async function fromThreadMenu({ page }: App, title: string, item: string) {
  await page.hover({ name: title, within: '项目' });
  await page.click({ name: '更多', within: title });
  await page.click({ name: item, within: '重命名' });
}

test('a busy conversation streams in both windows, and an approval in one clears both', async () => {
  const { app, page, model } = await openAssistant();
  const [middle, end] = [Promise.withResolvers(), Promise.withResolvers()];
  model.script('盘点', [
    sayInPieces('先看', middle.promise, '仓库', end.promise),
    askToRun('uname'),
    say('都对得上'),
  ]);
  await page.click('帮我批准');
  await page.click('先问我');
  await sendMessage(page, '盘点');
  await page.waitForText('先看');

  await fromThreadMenu(app, '盘点', '在单独窗口打开');
  const id = await waitUntil('the window', () => /opened session window for (\S+)/.exec(app.log())?.[1]);
  const session = await app.window(`session-${id}`);
  const both = (wait: 'waitForText' | 'waitForNoText', text: string) =>
    session[wait](text).then(() => page[wait](text));
  middle.resolve(null);
  await both('waitForText', '先看仓库');
  end.resolve(null);
  await both('waitForText', '允许吗？');
  await session.click('允许');
  await both('waitForNoText', '允许吗？');
  await both('waitForText', '都对得上');

  await app.closeWindow('Zelvik');
  await expect.poll(() => titles(app)).toEqual(['盘点']);
  await sendMessage(session, '还在吗');
  await session.waitForText('收到：还在吗');
  await session.click('主界面');
  await expect.poll(() => titles(app)).toEqual(['Zelvik', '盘点']);

  await fromThreadMenu(app, '盘点', '归档');
  await session.waitForText('这个会话已经删除或归档了');
});

test('a pinned shortcut opens its conversation, in the running program and in a new one', async () => {
  const { app, page, home } = await openAssistant();
  await sendMessage(page, '周报');
  await page.waitForText('收到：周报');
  await page.click('钉到桌面');
  await page.waitForText('已放到桌面：周报。');

  const shortcut = readFileSync(join(home.path, 'Desktop/周报.desktop'), 'utf8');
  const [, command = '', id = ''] = /^Exec=(.* "--session" "(.*)")$/m.exec(shortcut) ?? [];
  await output('sh', ['-c', `HOME='${home.path}' ${command}`]);
  await (await app.window(`session-${id}`)).waitForText('收到：周报');
  await app.startAgain(`--session=${id}`);
  await expect.poll(() => titles(app)).toEqual(['Zelvik', '周报']);
  await app.quit();

  const restarted = await App.launch(home, ['--session', id]);
  await (await restarted.window(`session-${id}`)).waitForText('收到：周报');
  await expect.poll(() => titles(restarted)).toEqual(['周报']);

  await restarted.startAgain('--session', 'unknown');
  await expect.poll(() => titles(restarted)).toEqual(['Zelvik', '周报']);
  await expect(restarted.page.invoke('session_open', { threadId: '../x' })).rejects.toThrow('会话 id 不对');
  await expect(restarted.page.invoke('session_identity', { title: 'x', png: null })).rejects.toThrow(
    '不是会话窗口',
  );
});
