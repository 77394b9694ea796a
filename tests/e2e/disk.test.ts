// What the program does with a full disk and with files in its home that it cannot read.
import { rmSync, statfsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { Settings } from '../../frontend/src/bridge/app.ts';
import { signedInHome } from '../harness/account.ts';
import { assistantHome, sendMessage } from '../harness/assistant.ts';
import { App } from '../harness/app.ts';
import { onCleanup } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';

const OFFER = { base_url: 'https://model.example/v1', api_key: 'sk-account', model: 'gpt-账号' };

/** A home on a small disk of its own, which `fill` leaves without room. */
async function homeOnSmallDisk() {
  const home = new Home();
  await output('mount', ['-t', 'tmpfs', '-o', 'size=32m', 'tmpfs', home.path]);
  onCleanup(() => output('umount', ['--lazy', home.path]));
  const ballast = join(home.path, 'ballast');
  const fill = () => {
    const { bavail, bsize } = statfsSync(home.path);
    try {
      writeFileSync(ballast, Buffer.alloc(bavail * bsize));
    } catch (error) {
      // The program took some of the room meanwhile; what was written still fills the rest.
      if ((error as NodeJS.ErrnoException).code !== 'ENOSPC') throw error;
    }
  };
  return { home, fill, makeRoom: () => rmSync(ballast) };
}

test('a broken settings file is kept beside, told of once, and the account gives its assistant back', async () => {
  const { home } = await signedInHome({ profile: { assistant: OFFER } });
  const broken = '{"auto_connect": false, "tun": tru';
  home.writeData('settings.json', broken);
  const app = await App.launch(home);

  await app.page.waitForText('设置文件坏了');
  await app.page.screenshot('disk/broken-settings.png');
  expect(home.readData('settings.json.broken')).toBe(broken);
  const { assistant } = await app.page.invoke<Settings>('get_settings');
  expect([assistant.base_url, assistant.model, assistant.managed]).toEqual([
    OFFER.base_url,
    OFFER.model,
    true,
  ]);
  await expect.poll(() => app.page.shows('助手还没配好')).toBe(false);

  await app.page.click('知道了');
  await app.page.waitForNoText('设置文件坏了');
  await app.quit();
  const again = await App.launch(home);
  await again.page.waitForText('新聊天');
  expect(await again.page.shows('坏了')).toBe(false);
});

test('a broken account file signs the user out with a word, and is kept beside', async () => {
  const { home } = await signedInHome();
  home.writeData('account.json', '{"endpoints": [');
  const app = await App.launch(home);
  await app.page.waitForText('账号文件坏了');
  await app.page.waitForText('激活码');
  await app.page.screenshot('disk/broken-account.png');
  expect(home.readData('account.json.broken')).toBe('{"endpoints": [');
});

test('on a full disk the program still opens, and says in words what it could not save', async () => {
  const { home, fill, makeRoom } = await homeOnSmallDisk();
  await assistantHome({ home });
  fill();
  const app = await App.launch(home);
  await app.page.resize(860, 600);
  await app.page.waitForText('助手未运行：磁盘满了，请清理出一些空间后再点「重新启动」');
  await app.page.screenshot('disk/full-disk-start.png');

  const words = '磁盘满了，设置没能保存。请清理出一些空间后再试';
  await expect(app.page.invoke('set_mode', { mode: 'global' })).rejects.toThrow(words);
  await app.page.click('设置');
  await app.page.click('常规');
  await app.page.click('启动后自动连接');
  await app.page.waitForText(words);
  await app.page.screenshot('disk/full-disk-settings.png');
  expect(await app.page.shows('settings.tmp')).toBe(false);
  // The disk has no room for app.log either.
  const log = (await app.page.invoke<string[]>('get_logs')).join('\n');
  expect(log).toMatch(/settings not saved: write .*settings\.tmp: No space left on device/);

  makeRoom();
  await app.page.click('启动后自动连接');
  await expect.poll(() => JSON.parse(home.readData('settings.json')).auto_connect).toBe(true);
  await app.page.press('Escape');
  await app.page.click('重新启动');
  await sendMessage(app.page, '有地方了');
  await app.page.waitForText('收到：有地方了');
});

test('a start that cannot go on says why in a dialog, and then ends with code 101', async () => {
  const home = new Home();
  home.write(join(home.path, '.local/share'), 'a file where the folder should be');
  const app = await App.start(home, home.program);
  const title = await waitUntil('the dialog', async () =>
    [...(await app.shownWindows()).values()].find((shown) => shown === 'Zelvik'),
  );
  await app.pressInWindow(title, 'key', 'Return');
  expect(await app.exited).toBe(101);
});

test('a conversation that the full disk cannot keep is told while its answer can still be copied', async () => {
  const { home, fill } = await homeOnSmallDisk();
  await assistantHome({ home });
  const app = await App.launch(home);
  const { page } = app;
  await page.resize(860, 600);
  await sendMessage(page, '你好');
  await page.waitForText('收到：你好');
  fill();
  await sendMessage(page, '满了');
  await page.waitForText('收到：满了');
  await page.waitForText('磁盘满了，对话没能保存');
  await page.click('技术细节');
  await page.waitForText('No space left on device (os error 28)');
  await page.screenshot('disk/unsaved-conversation.png');
  expect(await page.shows('收到：满了')).toBe(true);

  // An agent that starts again on the full disk needs to write nothing first.
  await app.quit();
  const again = await App.launch(home);
  await sendMessage(again.page, '还在吗');
  await again.page.waitForText('收到：还在吗');
});
