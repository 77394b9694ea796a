// The recognizer child by itself, with the real speech library.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { Home } from '../harness/home.ts';
import { voiceFiles } from '../stand-ins/voice/component.ts';
import { burst, pause, SAMPLE_RATE } from '../stand-ins/voice/room.ts';

const LIBRARY = 'libsherpa-onnx-c-api.so';
const READY = { ready: '2.0.1' };

const header = (id: number, count: number) => Buffer.from(Uint32Array.of(id, count).buffer);

function request(id: number, ...sounds: Buffer[]) {
  const samples = Buffer.concat(sounds);
  return Buffer.concat([header(id, samples.length / Float32Array.BYTES_PER_ELEMENT), samples]);
}

function installed() {
  const home = new Home();
  const write = (name: string, content: string | Buffer) => home.write(join('语音', name), content);
  for (const { name, content } of voiceFiles())
    write(name, 'path' in content ? readFileSync(content.path) : content);

  /** The exit code, and then the lines. */
  function run(args: string[], ...input: Buffer[]) {
    const options = { input: Buffer.concat(input), cwd: home.path, env: home.env, encoding: 'utf8' } as const;
    const { status, stdout } = spawnSync(home.program, ['--voice-host', ...args], options);
    return [
      status,
      ...stdout
        .split('\n')
        .slice(0, -1)
        .map((line) => JSON.parse(line) as object),
    ];
  }
  return { home, folder: join(home.path, '语音'), write, run };
}

test('it answers in order until its input ends, and sets up nothing of the application', () => {
  const { home, run } = installed();
  const requests = [request(7), request(8, burst(0.5), pause(0.5), burst(0.5)), request(9, pause(60))];
  expect(run(['语音', '--lang', 'yue', '--threads', '+1'], ...requests, Buffer.of(1))).toEqual([
    0,
    READY,
    { id: 7, text: '' },
    { id: 8, text: '你好你好' },
    { id: 9, text: '' },
  ]);
  expect(existsSync(home.dataDir)).toBe(false);
});

test('bad arguments and bad requests end it with an error', () => {
  const { run } = installed();
  const refused = [
    [[], '缺少组件目录'],
    [[''], '组件目录不对：cannot make an empty path absolute'],
    [['语音', '--lang', 'ZH'], '--lang 不认识'],
    [['语音', '--threads', '17'], '--threads 要 1～16'],
    [['语音', '--threads'], '--threads 要 1～16'],
    [['语音', '--fast'], '不认识的参数 --fast'],
  ] as const;
  for (const [args, error] of refused) expect(run([...args])).toEqual([2, { error }]);

  const tooLong = header(1, 60 * SAMPLE_RATE + 1);
  expect(run(['语音'], tooLong)).toEqual([2, READY, { error: '一段声音太长（960001 个采样），协议错位了' }]);
  expect(run(['语音'], header(1, 5))).toEqual([2, READY, { error: expect.stringMatching(/^读声音失败：/) }]);
});

test('each kind of damage is reported as a broken component', () => {
  const { folder, write, run } = installed();
  const library = readFileSync(join(folder, LIBRARY), 'latin1');
  const patch = (from: string, to: string) =>
    write(LIBRARY, Buffer.from(library.replaceAll(from, to), 'latin1'));
  const damages = [
    [() => write('model.int8.onnx', 'junk'), '语音识别器建不起来'],
    [
      () => patch('DecodeOfflineStream\0', 'DecodeOfflineStreaX\0'),
      '语音组件里找不到 SherpaOnnxDecodeOfflineStream：',
    ],
    [() => patch('2.0.1\0', '2.0.2\0'), '语音组件版本是 2.0.2，这个版本的 Zelvik 只认 2.0.1'],
    [() => write(LIBRARY, 'junk'), '载入语音组件失败：'],
    [() => rmSync(join(folder, 'tokens.txt')), `语音组件不全，缺 ${folder}/tokens.txt`],
  ] as const;
  for (const [damage, text] of damages) {
    damage();
    expect(run(['语音'])).toEqual([3, { broken: true, error: expect.stringContaining(text) }]);
  }
});
