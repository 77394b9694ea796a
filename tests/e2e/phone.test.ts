// A phone uses the real agent through the relay, over TLS. The tests follow one phone's life in order.
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { openAssistant } from '../harness/assistant.ts';
import { converse, newPhone, waitForRemote } from '../harness/phone.ts';
import { waitUntil } from '../harness/wait.ts';
import { askToRun, say } from '../stand-ins/model/steps.ts';
import { scanScreen } from '../stand-ins/phone/camera.ts';
import type { TestPhone } from '../stand-ins/phone/phone.ts';
import { png } from '../stand-ins/lib/png.ts';

let desktop: Awaited<ReturnType<typeof openAssistant>>;
let phone: TestPhone;

beforeAll(async () => {
  desktop = await openAssistant();
  phone = newPhone();
});

const room = () => desktop.server.relay.rooms.get(phone.room)!;
const works = () => phone.connect().then(() => phone.call('hello'));
const pushed = (ev: string) => phone.pushes.filter((push) => push.ev === ev).map(({ p }) => p);

test('the phone scans the code on the screen, and pairs when the digits match', async () => {
  const { page, home } = desktop;
  await page.click({ css: 'button[title^=连接手机]' });
  await page.hover('配对二维码'); // Takes the button's tooltip off the screen.
  const { digits, verdict } = await phone.scan(await waitUntil('a code to scan', scanScreen));

  await page.waitForText('「小王的 iPhone」想连接这台电脑');
  await page.waitFor(`核对数字 ${digits}`);
  await expect(phone.connect()).rejects.toThrow('unpaired');
  await page.click('数字一样，允许');
  expect(await verdict).toMatchObject({ ok: true, dn: '我的电脑' });
  await page.click('完成');

  await phone.connect();
  await page.waitFor('小王的 iPhone 正连着这台电脑（手机远程）');
  expect(statSync(join(home.dataDir, 'remote-identity.pk8')).mode & 0o777).toBe(0o600);
});

test('with the relay down, the pairing dialog says so and asks for no scan', async () => {
  const { page, server } = await openAssistant({ agent: 'none' });
  server.relay.down = true;
  await page.resize(860, 600);
  await page.click({ css: 'button[title^=连接手机]' });
  await page.waitForText('暂时连不上中继');
  expect(await page.shows('扫一扫')).toBe(false);
  await page.screenshot('pairing-relay-down-860x600.png');
});

test('it sends a message, approves a command and reads the answer, none of which the relay can read', async () => {
  const { model, home, page } = desktop;
  const relayed: string[] = [];
  phone.on('heard', (message) => relayed.push(JSON.stringify(message)));
  const proof = join(home.path, 'approved.txt');
  model.script('记一笔', [askToRun(`echo done > '${proof}'`), say('已经记好了')]);

  const { thread } = await phone.call<{ thread: string }>('send', { text: '记一笔', mode: 'ask' });
  const opened = await phone.call<{ asks: { key: number }[] }>('open', { thread });
  const { key } = await waitUntil(
    'the question',
    () => [opened, ...(pushed('state') as (typeof opened)[])].at(-1)?.asks[0],
  );
  expect(await phone.call('list')).toMatchObject({ threads: [{ id: thread, waiting: true }] });
  await phone.call('answer', { thread, key, option: 'accept' });

  await expect.poll(() => JSON.stringify(pushed('items'))).toContain('已经记好了');
  expect(readFileSync(proof, 'utf8')).toBe('done\n');
  expect(relayed.join()).not.toMatch(new RegExp(`已经记好了|${thread}`));
  await page.waitForText('记一笔');
});

test('it fetches a linked file and a shrunk picture, and is refused another file', async () => {
  const { model, home, workDir } = desktop;
  const report = randomBytes(2_500_000);
  home.write(join(workDir, '月 报.bin'), report);
  const chart = home.write(join(workDir, 'chart.png'), png(600, 300));
  const secret = home.write(join(workDir, 'secret.txt'), '口令');
  model.script('给我月报', [say('[月报](月%20报.bin) ![图](chart.png)')]);
  const thread = await converse(phone, '给我月报');

  expect((await phone.fetchFile(thread, '月%20报.bin')).equals(report)).toBe(true);
  expect(await phone.call('image', { path: chart, max: 200 })).toMatchObject({
    data: expect.stringMatching(/^data:image\/jpeg/),
    width: 200,
    height: 100,
  });
  await expect(phone.fetchFile(thread, secret)).rejects.toThrow('这个文件不在会话里');
  // Long enough to come in pieces.
  await expect(phone.fetchFile(thread, 'x'.repeat(600_000))).rejects.toThrow('这个文件不在会话里');
});

test('what a dishonest relay repeats, alters or reorders never reaches the front end', async () => {
  const received = await desktop.page.record('remote://message');
  const { frames, result } = phone.prepare('hello');
  const frame = frames[0]!;
  for (const m of [{ ...frame, c: frame.c.slice(4) }, frame, frame]) room().deliver(phone.id, m);
  room().deliver('0'.repeat(32), frame);
  await result;

  const [withheld, overtaking] = [phone.prepare('list'), phone.prepare('list')];
  room().deliver(phone.id, overtaking.frames[0]);
  await Promise.all([withheld, overtaking].map(({ result }) => expect(result).rejects.toThrow('hs-need')));
  expect(await received()).toHaveLength(1);

  room().deliver(phone.id, 'x'.repeat(17 * 1024 * 1024));
  await expect.poll(() => desktop.app.log()).toContain('remote relay: 和中继的连接断了');
});

test('the phone comes back after a restart of the relay', async () => {
  await waitUntil('a session', works);
  desktop.server.relay.restart();
  await expect.poll(() => phone.session).toBeUndefined();
  await waitUntil('a session through the new relay', works);
});

test('a pairing outlasts the program; a revoked one ends at once, whatever the relay lets through', async () => {
  const { app, home } = desktop;
  await app.quit();
  const { page } = await App.launch(home);
  await waitForRemote(page, 'the relay', ({ state }) => state === 'online');
  await page.waitForText('记一笔');
  await works();

  room().ignoresRevocations = true;
  const late = phone.prepare('list');
  const dismissed = expect(late.result).rejects.toThrow('bye');
  const received = await page.record('remote://message');
  await page.click({ css: 'button[title*=正连着这台电脑]' });
  await page.click('手机远程设置…');
  await page.click('移除');
  await page.click('确认移除');
  await dismissed;

  phone.post(late.frames[0]!);
  await once(phone, 'heard');
  await expect(phone.connect()).rejects.toThrow('unpaired');
  expect(await received()).toEqual([]);
  await page.waitForText('已配对的手机（0）');
  expect(JSON.parse(home.readData('remote.json')).phones).toEqual([]);
});
