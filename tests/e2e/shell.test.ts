import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { Settings, StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import type { CommandName } from '../../frontend/src/bridge/contract.ts';
import { windowProcesses } from '../bench/processes.ts';
import { App } from '../harness/app.ts';
import { Home } from '../harness/home.ts';
import { projectRoot } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';

const shownCount = async (app: App) => (await app.shownWindows()).size;

test('settings survive a restart, with the key protected and the login item in step', async () => {
  const home = new Home();
  home.writeData('settings.json', '{"mode": "glo');
  const first = await App.launch(home);
  expect(first.log()).toMatch(/WARN {2}.*settings\.json is corrupt \(.* at line 1 column \d+\); set aside/);

  const settings = await first.page.invoke<Settings>('get_settings');
  const wanted = { ...settings, autostart: true, mode: 'global', mixed_port: 2080 };
  const assistant = { ...settings.assistant, api_key: 'sk-secret' };
  await first.page.invoke('set_settings', { settings: { ...wanted, assistant } });
  expect(home.readData('settings.json')).not.toContain('sk-secret');
  const loginItem = join(home.path, '.config/autostart/com.zelvik.desktop.desktop');
  expect(readFileSync(loginItem, 'utf8')).toContain(`Exec="${home.program}" "--minimized"`);

  await first.tray.click('退出');
  expect(await first.exited).toBe(0);

  const second = await App.launch(home);
  expect(await second.page.invoke('get_settings')).toEqual(wanted);
  expect(await second.page.invoke<StatusSnapshot>('get_status')).toMatchObject({
    phase: 'idle',
    mixed_port: 2080,
  });
  expect(await second.tray.entries()).toContainEqual({ text: '全局代理', enabled: true, checked: true });
  await second.page.invoke('set_settings', { settings: { ...wanted, autostart: false } });
  expect(existsSync(loginItem)).toBe(false);
});

test('the program lives in the tray, and a second start brings its window back', async () => {
  const app = await App.launch(new Home(), ['--minimized']);
  expect(await shownCount(app)).toBe(0);

  await app.tray.click('打开 TarvoZelvik');
  await app.closeWindow();
  await expect.poll(() => shownCount(app)).toBe(0);
  await app.page.invoke('get_status');

  expect(await app.startAgain('--minimized')).toBe(0);
  await expect.poll(() => shownCount(app)).toBe(1);
  expect(app.log().match(/starting/g)).toHaveLength(1);
});

test('the page cannot leave, run foreign script or lend the bridge to a frame', async () => {
  const home = new Home();
  const opened = home.recordOpened();
  const { page } = await App.launch(home);

  await page.evaluate(() => {
    // What a frame or another origin could do: reach the message handler, without the token.
    const call = '1\nopen_url\n{"url": "https://forged.example/"}';
    Reflect.get(window, 'webkit').messageHandlers.zelvik.postMessage(call);
    const frame = document.createElement('iframe');
    frame.srcdoc = '<script>parent.__ZELVIK__.invoke("open_url", {url: "https://frame.example/"})</script>';
    const script = document.createElement('script');
    script.text = '__ZELVIK__.invoke("open_url", {url: "https://inline.example/"})';
    document.body.append(frame, script);
    window.open('https://popup.example/');
    location.href = 'http://127.0.0.1:9/';
  });
  await page.evaluate(() => void (location.href = 'mailto:help@zelvik.example'));
  await expect.poll(opened).toHaveLength(1);
  await page.invoke('open_url', { url: 'https://allowed.example/' });

  await expect.poll(opened).toEqual(['mailto:help@zelvik.example', 'https://allowed.example/']);
  expect(await page.evaluate(() => location.href)).toBe('zelvik://localhost/index.html');
});

test('any text crosses the bridge, events keep their order, and a page sends none of the native side', async () => {
  const { page } = await App.launch();
  const heard = await page.record<string>('test://text');
  await page.evaluate(async () => {
    const texts = [
      '"\\\n\u2028\0😀',
      'cut \ud83d',
      '\\ud83d',
      ...Array.from({ length: 200 }, (_, n) => `${n}`),
    ];
    await Promise.all(texts.map((text) => window.__ZELVIK__.emit('test://text', text)));
  });
  const numbers = Array.from({ length: 200 }, (_, n) => `${n}`);
  expect(await heard()).toEqual(['"\\\n\u2028\0😀', 'cut \ufffd', '\\ud83d', ...numbers]);
  // A name that the contract lacks, on purpose.
  await expect(page.invoke('get_status ' as CommandName)).rejects.toThrow('Command get_status  not found');

  const native = ['shell://file-drop', 'assistant://message', 'remote://message', 'voice://text'];
  const forged = await Promise.all(native.map((event) => page.record(event)));
  for (const event of native) {
    const emit = (event: string) => window.__ZELVIK__.emit(event, ['C:\\Users\\Public\\run.exe']);
    await expect(page.evaluate(emit, event)).rejects.toThrow(`a page may not send the event ${event}`);
  }
  expect(await Promise.all(forged.map((heard) => heard()))).toEqual(native.map(() => []));
});

test('a page that reloads has its calls answered and its events delivered again', async () => {
  const { page } = await App.launch();
  // Calls that are still open as the page goes, so that answers are on their way to the old page.
  await page.evaluate(() => {
    for (let n = 0; n < 20; n++) void window.__ZELVIK__.invoke('get_logs');
    setTimeout(() => location.reload(), 0);
  });
  await waitUntil('the page loaded again', () =>
    page.evaluate(() =>
      performance
        .getEntriesByType('navigation')
        .some((entry) => (entry as PerformanceNavigationTiming).type === 'reload'),
    ),
  );
  // The page's first status is the answer that its start asked for: one that the old page's calls took
  // would leave the page to wait for the poll a second later.
  const statusKnown = await waitUntil('the status known', () =>
    page.evaluate(() => performance.getEntriesByName('status-known')[0]?.startTime),
  );
  expect(statusKnown).toBeLessThan(1000);
  const heard = await page.record<string>('test://again');
  await page.evaluate(() => window.__ZELVIK__.emit('test://again', 'heard'));
  expect(await page.invoke<StatusSnapshot>('get_status')).toHaveProperty('phase', 'idle');
  await expect.poll(heard).toEqual(['heard']);
});

test('the window draws in the interface fonts that it is served, and never opens the system font', async () => {
  const app = await App.launch(new Home());
  const sha256 = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');
  const fonts = join(projectRoot, 'platform/linux/ui/fonts');
  await expect
    .poll(() => app.page.evaluate(() => document.getElementById('root')!.innerText.length))
    .toBeGreaterThan(0);
  const served = await app.page.evaluate(async () => {
    await document.fonts.ready;
    const answers = [];
    for (const name of ['regular', 'bold']) {
      const response = await fetch(`/fonts/interface-${name}.otf`);
      const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
      answers.push({
        type: response.headers.get('Content-Type'),
        policy: response.headers.get('Content-Security-Policy'),
        sha256: [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, '0')).join(''),
      });
    }
    return {
      answers,
      faces: [...document.fonts].map(({ family, weight, status }) => ({ family, weight, status })),
      family: getComputedStyle(document.body).fontFamily,
      pagePolicy: (await fetch('/index.html')).headers.get('Content-Security-Policy'),
    };
  });
  expect(served.answers).toEqual(
    ['Regular', 'Bold'].map((weight) => ({
      type: 'font/otf',
      policy: served.pagePolicy,
      sha256: sha256(readFileSync(join(fonts, `${weight}.otf`))),
    })),
  );
  expect(served.pagePolicy).toMatch(/^default-src 'none'; /);
  expect(served.faces).toEqual([
    { family: 'Zelvik Interface', weight: '1 550', status: 'loaded' },
    { family: 'Zelvik Interface', weight: '551 1000', status: 'loaded' },
  ]);
  expect(served.family).toMatch(/^"Zelvik Interface", "Noto Sans CJK SC"/);

  const [, ...webProcesses] = windowProcesses(app.pid);
  expect(webProcesses.length).toBeGreaterThan(0);
  for (const pid of webProcesses)
    expect(readFileSync(`/proc/${pid}/maps`, 'utf8')).not.toContain('NotoSansCJK');

  // A face that cannot be had fails, and the fonts are ready all the same.
  const failed = await app.page.evaluate(async () => {
    const face = new FontFace('Zelvik Interface', 'url(/fonts/missing.otf)', { weight: '700' });
    document.fonts.add(face);
    await face.load().catch(() => {});
    await document.fonts.ready;
    return face.status;
  });
  expect(failed).toBe('error');
});
