// Dictation from a real sound server, through the real speech library, into the composer.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { assistantHome, sendMessage } from '../harness/assistant.ts';
import { closing } from '../harness/cleanup.ts';
import type { Page } from '../harness/page.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { sizeOf } from '../stand-ins/account/downloads.ts';
import { publishVoice, voiceFiles } from '../stand-ins/voice/component.ts';
import { burst, pause, Room } from '../stand-ins/voice/room.ts';

const MICROPHONE = '语音输入：点一下开始说，说完会自己停';
const LISTENING = '停止语音输入';
const BOX = { css: 'textarea[aria-label=消息]' };

/** The ids of the recognizer children, as one text. */
const children = (app: App) => output('pgrep', ['-P', String(app.pid), '-f', 'voice-host']).catch(() => '');

async function openInRoom({ install = true } = {}) {
  const room = closing(await Room.open());
  const { home, server } = await assistantHome();
  home.env.PULSE_SERVER = room.address;
  await publishVoice(server);
  const app = await App.launch(home);
  if (install) await app.page.invoke('voice_install');
  return { app, page: app.page, home, server, room };
}

async function startListening(page: Page) {
  await page.click(MICROPHONE);
  await page.waitFor(LISTENING);
}

async function dismissProblem(page: Page, text: string | RegExp) {
  await page.waitForText(text);
  await page.click('知道了');
  await page.waitFor(MICROPHONE);
}

test('the first press offers the download; words then appear, and the next dictation reuses the child', async () => {
  const { app, page, room, server } = await openInRoom({ install: false });
  const levels = await page.record<[number, number]>('voice://level');
  await page.fill(BOX, '说：');
  await page.click(MICROPHONE);
  await page.waitForText(/约 \d+ MB，只下一次/);
  await page.screenshot('voice-offer.png');
  // Held halfway through its first file, the download tells its progress as one, and names no file.
  const held = Promise.withResolvers<void>();
  const [first] = voiceFiles();
  server.downloads.holdNextAt = { offset: Math.floor(sizeOf(first!.content) / 2), until: held.promise };
  await page.click('下载');
  await page.waitForText(/已下载 \d+ MB \/ [1-9]\d* MB/);
  expect(await page.shows(/\.so|\.onnx|第 \d+\/\d+ 个/)).toBe(false);
  await page.screenshotAtSizes('voice-downloading');
  held.resolve();
  await page.waitFor(LISTENING);

  await room.play(burst(1.2), pause(1), burst(0.4));
  await page.waitFor(MICROPHONE);
  expect(await page.valueOf(BOX)).toBe('说：你好你好');
  expect(app.log()).toContain('voice #1 ended: done, 4 chars');
  expect(await room.isHeard()).toBe(false);
  const heights = (await levels()).map(([, level]) => level);
  expect(Math.min(...heights)).toBe(0);
  expect(Math.max(...heights)).toBeGreaterThan(0.8);

  // The sound never pauses, so what appears is tentative; sending makes it final.
  const child = await waitUntil('the kept child', () => children(app));
  await startListening(page);
  void room.play(burst(60));
  await expect.poll(() => page.valueOf(BOX)).toBe('说：你好你好你好');
  await page.screenshot('voice-listening.png');
  await page.press('Enter');
  await page.waitForText('收到：说：你好你好你好');
  expect(app.log()).toContain('voice #2 ended: stopped');
  expect(await children(app)).toBe(child);
  expect(await page.valueOf(BOX)).toBe('');
});

test('a child that dies and a microphone that goes are told of, and the text stays', async () => {
  const { app, page, room } = await openInRoom();
  await startListening(page);
  const playing = room.play(burst(0.4), pause(1), burst(60));
  await expect.poll(() => page.valueOf(BOX)).toBe('你好你好');
  process.kill(Number(await children(app)), 'SIGKILL');
  await dismissProblem(page, '语音识别');
  expect(await page.valueOf(BOX)).toBe('你好你好');
  expect(await room.isHeard()).toBe(false);

  await startListening(page);
  await expect.poll(() => page.valueOf(BOX)).toBe('你好你好你好');
  await room.unplug();
  await playing;
  await page.waitForText('没找到麦克风（拔掉了？）');
  await page.resize(860, 600);
  await page.screenshot('voice-problem.png');
  await dismissProblem(page, '没找到麦克风（拔掉了？）');
  expect(await page.valueOf(BOX)).toBe('你好你好你好');

  await page.click(MICROPHONE);
  await dismissProblem(page, /没找到麦克风$/m);
});

test('closing a session window cancels its dictation; closing the main window does not', async () => {
  const { app, page, room } = await openInRoom();
  await sendMessage(page, '口述');
  await page.waitForText('收到：口述');
  await page.hover({ name: '口述', within: '项目' });
  await page.click({ name: '更多', within: '口述' });
  await page.click('在单独窗口打开');
  const id = await waitUntil('the window', () => /opened session window for (\S+)/.exec(app.log())?.[1]);
  const session = await app.window(`session-${id}`);

  await startListening(session);
  void room.play(burst(60));
  await expect.poll(() => session.valueOf(BOX)).toBe('你好');
  await session.resize(420, 520);
  await session.screenshot('voice-session.png');
  expect(await page.valueOf(BOX)).toBe('');
  await app.closeWindow('口述');
  await expect.poll(() => room.isHeard()).toBe(false);
  expect(app.log()).toContain(`voice #1 cancelled: window session-${id} closed`);

  await startListening(page);
  await app.closeWindow('Zelvik');
  await expect.poll(async () => (await app.shownWindows()).size).toBe(0);
  expect(await page.invoke('voice_status')).toMatchObject({ listening: true });
});

test('an incomplete component is refused, a damaged one deleted, and the settings fetch and remove one', async () => {
  const { app, page, home, server, room } = await openInRoom({ install: false });
  const folder = join(home.dataDir, 'voice');
  await publishVoice(server, voiceFiles().slice(0, -1));
  await expect(page.invoke('voice_install')).rejects.toThrow('语音组件清单里少了 tokens.txt，联系管理员');
  expect(existsSync(folder)).toBe(false);

  const { files } = await publishVoice(server);
  await page.invoke('voice_install');
  home.writeData('voice/model.int8.onnx', 'x'.repeat(files.find(({ name }) => name.endsWith('.onnx'))!.size));
  await page.click(MICROPHONE);
  await dismissProblem(page, '语音组件好像坏了（语音识别器建不起来');
  expect(existsSync(folder)).toBe(false);
  expect(await room.isHeard()).toBe(false);

  await page.click('设置');
  await page.click('助手');
  const held = Promise.withResolvers<void>();
  const offset = Math.floor(files[0]!.size / 2);
  server.downloads.holdNextAt = { offset, until: held.promise };
  await page.click({ name: '下载', within: '语音输入' });
  // Its button counts the whole download too: halfway through the first of four files is not half.
  const whole = files.reduce((sum, { size }) => sum + size, 0);
  await page.waitForText(new RegExp(`没下载（约 \\d+ MB）[^%]*\\D${Math.floor((offset / whole) * 100)}%`));
  await page.screenshotAtSizes('voice-settings-downloading', () =>
    page.evaluate(() =>
      [...document.querySelectorAll('[role=dialog] *')]
        .find((element) => element.textContent === '语音输入')
        ?.scrollIntoView({ block: 'center' }),
    ),
  );
  held.resolve();
  await page.waitForText('已下载。在输入框里点麦克风');
  await page.invoke('voice_start');
  await waitUntil('the child', () => children(app));
  await page.click({ name: '删除', within: '语音输入' });
  await page.screenshot('voice-settings.png');
  await page.click('确认删除');
  await page.waitForText('语音组件已删除');
  expect([existsSync(folder), await children(app), await room.isHeard()]).toEqual([false, '', false]);
});
