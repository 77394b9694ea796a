import fs from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { Settings } from '../../frontend/src/bridge/app.ts';
import { Machine, testPrograms } from './machine.ts';
import { launch, pageOf } from './program.ts';
import {
  clickTray,
  closeWith,
  minimise,
  quitFromTray,
  resize,
  trayIsShown,
  windowsTitled,
  windowTitled,
} from './screen.ts';

const PERMISSION = { microphone: 1, clipboardRead: 6 };
const [ALLOWED, DENIED] = [1, 2];
const FAILURE = { browserExited: 0, rendererExited: 1 };

test('the window follows the user, lives in the tray, and comes back for a second start', async () => {
  const machine = await Machine.withZelvik();
  const { page, exited } = await launch(machine, '--minimized');
  expect(page.state.IsVisible).toBe(false);
  expect(await windowsTitled('Zelvik')).toEqual([]);

  await clickTray();
  const window = await windowTitled('Zelvik');
  await expect
    .poll(() => page.state)
    .toMatchObject({ IsVisible: true, MoveFocus: true, Bounds: [0, 0, 1120, 760] });
  await resize(window, 900, 640);
  await expect.poll(() => page.state.Bounds).toEqual([0, 0, 900, 640]);

  await minimise(window);
  await expect.poll(() => page.state.IsVisible).toBe(false);
  expect(await machine.run(machine.program)).toBe(0);
  await expect.poll(() => page.state).toMatchObject({ IsVisible: true, Bounds: [0, 0, 900, 640] });
  expect(machine.log().match(/starting/g)).toHaveLength(1);

  await closeWith('Zelvik', 'alt+F4');
  await page.invoke('get_status');

  expect(await machine.run(join(testPrograms, 'restart-taskbar.exe'))).toBe(0);
  await quitFromTray();
  expect(await exited).toBe(0);
  await expect.poll(trayIsShown).toBe(false);
});

test('the web view serves the page, trusts nothing else, and outlives its crashes', async () => {
  const machine = await Machine.withZelvik();
  const { page, runtime } = await launch(machine);
  expect(runtime.start?.dataFolder).toBe(`${machine.dataDir}\\webview`);
  // No host gets the user's Windows sign-in: a picture from an intranet name would get it otherwise.
  const noSignIn = {
    additionalBrowserArguments: expect.stringMatching(
      /(^| )--auth-server-allowlist=[a-z0-9.-]+\.invalid( |$)/,
    ),
    allowSingleSignOnUsingOSPrimaryAccount: false,
  };
  expect(runtime.start?.options).toMatchObject(noSignIn);
  expect(page.state).toMatchObject({ AreDevToolsEnabled: false, AreHostObjectsAllowed: false });

  const index = await page.fetch('/index.html?session=x');
  expect(index.headers).toMatch(/^Content-Type: text\/html\r\nContent-Security-Policy: default-src 'none'/);
  const script = await page.fetch(/src="(.*?\.js)"/.exec(index.body.toString())![1]!);
  expect(script).toMatchObject({ status: 200, headers: expect.stringContaining('text/javascript') });
  expect((await page.fetch('/icon.png')).body).toEqual(fs.readFileSync('frontend/public/icon.png'));

  const foreign = 'https://zelvik.localhost.example/';
  const refusals = [
    ['NavigationStarting', { uri: page.url }, {}],
    ['NavigationStarting', { uri: foreign }, { cancel: 1 }],
    ['FrameNavigationStarting', { uri: page.url }, { cancel: 1 }],
    ['NewWindowRequested', { uri: foreign }, { handled: 1 }],
    ['PermissionRequested', { kind: PERMISSION.clipboardRead }, { state: ALLOWED }],
    ['PermissionRequested', { kind: PERMISSION.microphone }, { state: DENIED }],
  ] as const;
  for (const [event, fields, outcome] of refusals)
    expect(await page.raise(event, fields), event).toEqual(outcome);

  const heard = await page.record<string>('test://text');
  const emit = (payload: string) => `1\nshell:emit\n${JSON.stringify({ event: 'test://text', payload })}`;
  await page.raise('WebMessageReceived', { uri: foreign, text: emit('foreign') });
  await page.raise('WebMessageReceived', { uri: page.url, text: emit('我们的 😀\0') });
  await expect.poll(heard).toEqual(['我们的 😀\0']);

  const drops = await page.record<string[]>('shell://file-drop');
  const files = [`${machine.profile}\\Desktop\\季度 报告.pdf`, 'D:\\😀.png'];
  page.dropFiles(files);
  await expect.poll(drops).toEqual([files]);

  await page.raise('ProcessFailed', { kind: FAILURE.rendererExited });
  expect(page.loads).toBe(2);
  await page.invoke('get_status');
  await page.invoke('session_open', { threadId: 'abc' });
  await pageOf(runtime, 'session-abc');
  await page.raise('ProcessFailed', { kind: FAILURE.browserExited });
  for (const label of ['main', 'session-abc']) {
    const reopened = await pageOf(runtime, label);
    await expect.poll(() => reopened.state.IsVisible, { message: label }).toBe(true);
    await reopened.invoke('get_status');
  }
  expect(runtime.starts).toBe(2);
  expect(runtime.start?.options).toMatchObject(noSignIn);
});

test('settings reach the login item and the data-protection API, a program is not run unasked, and a file that no program opens is reported', async () => {
  const machine = await Machine.withZelvik();
  const { page } = await launch(machine, '--minimized');
  const settings = await page.invoke<Settings>('get_settings');
  const assistant = { ...settings.assistant, api_key: 'sk-secret' };
  await page.invoke('set_settings', { settings: { ...settings, autostart: true, assistant } });
  expect(await machine.loginItem()).toBe(`"${machine.program}" --minimized`);
  expect(machine.read(machine.dataDir, 'settings.json')).not.toContain('sk-secret');
  await page.invoke('set_settings', { settings: { ...settings, autostart: false } });
  expect(await machine.loginItem()).toBeUndefined();

  const script = `${machine.profile}\\run.bat`;
  fs.writeFileSync(machine.host(script), '@echo once>> C:\\ran.txt');
  // Return takes the default button, which must be the harmless one; "运行" is the next after it.
  for (const keys of [['Return'], ['alt+F4'], ['Tab', 'space']]) {
    const answered = page.invoke('assistant_open_path', { path: script, reveal: false });
    await windowTitled('Zelvik');
    await page.invoke('get_status');
    await closeWith('Zelvik', ...keys);
    await answered;
  }
  await expect.poll(() => machine.has('C:\\ran.txt') && machine.read('C:\\ran.txt')).toBe('once\r\n');

  const unknown = `${machine.profile}\\数据.epub`;
  fs.writeFileSync(machine.host(unknown), 'x');
  // Wine first says so in a message box of its own; the page is told as well.
  const refused = expect(
    page.invoke('assistant_open_path', { path: unknown, reveal: false }),
  ).rejects.toThrow('这台电脑上没有能打开「数据.epub」的程序');
  await closeWith('Error', 'Return');
  await refused;
});

test('without the runtime or its loader the user is told what to install and the start ends with code 101', async () => {
  const machine = await Machine.withZelvik();
  const expectNotice = async (text: string) => {
    const exited = machine.run(machine.program, '--minimized');
    await closeWith('Zelvik', 'alt+F4');
    expect(await exited).toBe(101);
    expect(machine.log()).toContain(text);
  };
  machine.env.ZELVIK_STAND_IN_NO_RUNTIME = '1';
  await expectNotice('请安装 Microsoft Edge WebView2 运行时');
  fs.rmSync(machine.host(machine.installation, 'WebView2Loader.dll'));
  await expectNotice('缺少文件 WebView2Loader.dll');
});

test('a start that cannot make its data folder says why in a message box, then ends with code 101', async () => {
  const machine = await Machine.withZelvik();
  machine.write(machine.dataDir, 'a file where the folder should be');
  const ended = machine.runToEnd(machine.program);
  await closeWith('Zelvik', 'Return');
  const { code, stderr } = await ended;
  expect(stderr).toContain(`Failed to setup app: create ${machine.dataDir}: `);
  expect(code).toBe(101);
});
