// @vitest-environment jsdom
import { fireEvent, screen } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { Composer } from '../chat/composer/Composer';
import { button, doing, press, showWithAssistant, typeInto } from '../chat/testing';
import { manifestFile } from '../bridge/testing';
import { MIB } from '../lib/sizes';
import { joinDictated } from './draft';

const START = /^语音输入/;
const STOP = '停止语音输入';
const FILES = [
  manifestFile('sherpa-onnx-c-api.dll', 10 * MIB),
  manifestFile('onnxruntime.dll', 20 * MIB),
  manifestFile('model.int8.onnx', 100 * MIB, 40 * MIB),
  manifestFile('tokens.txt', 10 * MIB),
];
/** The first library is in place: 70 MB to fetch, and 100 MB to unpack. */
const MISSING = {
  installed: false,
  download_bytes: 70 * MIB,
  error: null,
  available: { platform: 'x86_64-pc-windows-msvc', version: '1', files: FILES },
  missing: FILES.slice(1).map(({ name }) => name),
};

async function showComposer(commands: Parameters<typeof showWithAssistant>[1] = {}) {
  let serial = 0;
  const { store, shell } = await showWithAssistant(<Composer threadId={null} />, {
    voice_start: () => ++serial,
    voice_cancel: () => null,
    ...commands,
  });
  return {
    draft: () => store.get().draft,
    send: vi.spyOn(store, 'send').mockResolvedValue(),
    hear: (event: 'text' | 'level' | 'ended' | 'mic-error' | 'progress', payload: unknown) =>
      doing(() => shell.deliver(`voice://${event}`, payload)),
    voiceCalls: () => shell.calls.map(({ command }) => command).filter((name) => name.startsWith('voice')),
  };
}

const pressEnter = () => doing(() => fireEvent.keyDown(screen.getByLabelText('消息'), { key: 'Enter' }));

test.each([
  ['你好', '世界', '你好世界'],
  ['hello', ' world ', 'hello world'],
  ['a,', 'b', 'a, b'],
  ['a ', 'b', 'a b'],
  ['a\n', 'b', 'a\nb'],
  ['看', 'PDF', '看PDF'],
  ['a', ' ', 'a'],
])('%j and the dictated %j give %j', (base, text, joined) => {
  expect(joinDictated(base, text)).toBe(joined);
});

test('each text replaces the one before, and an error keeps what was written', async () => {
  const { draft, hear } = await showComposer();
  await typeInto('消息', '请');
  await press(START);
  await hear('text', { serial: 1, text: '你' });
  await hear('text', { serial: 1, text: '您好' });
  await hear('text', { serial: 2, text: '别的窗口' });
  await hear('level', [1, 0.5]);
  expect(button(STOP).style.getPropertyValue('--level')).toBe('0.5');

  await hear('ended', { serial: 1, reason: 'error', text: '', error: '语音识别不在了' });
  expect(draft()).toBe('请您好');
  expect(screen.getByRole('alert').textContent).toContain('语音识别不在了');
  expect(button(START).disabled).toBe(false);
});

test('typing stops the dictation, and nothing overwrites it', async () => {
  const { draft, hear } = await showComposer({ voice_stop: () => '你好世界' });
  await press(START);
  await hear('text', { serial: 1, text: '你好' });
  await typeInto('消息', '你好！');
  await hear('ended', { serial: 1, reason: 'stopped', text: '你好世界', error: null });
  expect(draft()).toBe('你好！');
  expect(button(START).disabled).toBe(false);
});

test('sending waits for the last words', async () => {
  const final = Promise.withResolvers<string>();
  const { send } = await showComposer({ voice_stop: () => final.promise });
  await press(START);
  await pressEnter();
  expect(send).not.toHaveBeenCalled();
  await doing(() => final.resolve('说完了'));
  expect(send.mock.calls).toEqual([['说完了']]);
});

test('sending while it starts cancels it, also after the start has answered', async () => {
  const started = Promise.withResolvers<number>();
  const { draft, send, hear, voiceCalls } = await showComposer({ voice_start: () => started.promise });
  await press(START);
  await pressEnter();
  expect(send).toHaveBeenCalled();

  await hear('text', { serial: 1, text: '早' });
  await doing(() => started.resolve(1));
  await hear('text', { serial: 1, text: '晚' });
  expect(voiceCalls()).toEqual(['voice_start', 'voice_cancel', 'voice_cancel']);
  expect(draft()).toBe('');
  expect(button(START).disabled).toBe(false);
});

test('nothing typed or heard while it starts is lost', async () => {
  const started = Promise.withResolvers<number>();
  const { draft, hear } = await showComposer({ voice_start: () => started.promise });
  await press(START);
  await typeInto('消息', '先打的');
  await hear('mic-error', [1, '没找到麦克风（拔掉了？）']);
  await hear('ended', { serial: 1, reason: 'stopped', text: '后说的', error: null });
  await doing(() => started.resolve(1));
  expect(draft()).toBe('先打的后说的');
  expect(screen.getByRole('alert').textContent).toContain('拔掉了');
  expect(button(START).disabled).toBe(false);
});

test('the offer survives a failed check, a second press and a failed download, and shows one progress for all its files', async () => {
  const download = Promise.withResolvers();
  const { hear } = await showComposer({
    voice_start: () => Promise.reject('not_installed'),
    voice_status: vi.fn().mockRejectedValueOnce('没答上来').mockResolvedValue(MISSING),
    voice_install: () => download.promise,
  });
  await press(START);
  screen.getByText('没答上来');
  await press('重试');
  screen.getByText(/^约 70 MB/);

  await press('下载');
  const progress = (name: string, index: number, done: number) =>
    hear('progress', { name, index, total: 4, done_bytes: done * MIB, total_bytes: 0 });
  await progress('model.int8.onnx', 2, 20);
  await press(START);
  // One progress for the whole download, in the words of the engine's, and no file's name.
  screen.getByText('已下载 40 MB / 70 MB');
  expect(screen.queryByText(/model|第 \d/)).toBeNull();
  expect(button('23%').disabled).toBe(true);
  await progress('model.int8.onnx（解压中）', 2, 99);
  screen.getByText('已下载 60 MB / 70 MB');
  // Rounded down: a part is still to come.
  button('93%');
  await progress('tokens.txt', 3, 10);
  button('100%');

  await doing(() => download.reject('断网了'));
  expect(screen.getByRole('alert').textContent).toBe('断网了');
  await press('以后再说');
  expect(screen.queryByText(/识别组件/)).toBeNull();
});
