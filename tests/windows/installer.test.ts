import fs from 'node:fs';
import { expect, test } from 'vitest';
import type { Settings } from '../../frontend/src/bridge/app.ts';
import { output } from '../harness/system.ts';
import { within } from '../harness/wait.ts';
import { installer, Machine, PROXY_KEY } from './machine.ts';
import { launch, started } from './program.ts';

const UNINSTALL_KEY = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\com.zelvik.desktop';

/** Wine brings this one along; Windows does not. */
const ONLY_IN_WINE = ['zlib1.dll'];

test('the installed programs need nothing but Windows, and only the service has a console', async () => {
  const machine = await Machine.withZelvik();
  for (const [program, subsystem] of [
    ['zelvik-desktop.exe', 'Windows GUI'],
    ['zelvik-service.exe', 'Windows CUI'],
  ] as const) {
    const headers = await output('sh', [
      '-c',
      `x86_64-w64-mingw32-objdump -p "$0" | grep -E 'Subsystem|DLL Name'`,
      machine.host(machine.installation, program),
    ]);
    expect(headers).toContain(subsystem);
    const libraries = headers.match(/\S+\.dll/gi)!.map((name) => name.toLowerCase());
    const isOfWindows = (name: string) =>
      machine.has('C:\\windows\\system32', name) && !ONLY_IN_WINE.includes(name);
    expect(libraries.filter((name) => !isOfWindows(name))).toEqual([]);
  }
  for (const script of [
    'imagegen\\server.mjs',
    'live\\proxy.mjs',
    'mcp\\playwright\\node_modules\\@playwright\\mcp\\cli.js',
  ]) {
    expect(machine.has(machine.installation, 'resources', script), script).toBe(true);
  }
});

test('installing over a running program has it quit, drops outdated files and passes arguments on', async () => {
  const machine = await Machine.withZelvik();
  const shortcut = machine.host(machine.profile, 'Desktop\\Zelvik.lnk');
  fs.rmSync(shortcut);
  const outdated = machine.host(machine.installation, 'resources\\live\\outdated.mjs');
  fs.writeFileSync(outdated, '');
  const { exited } = await launch(machine);

  const { runtime } = await started(machine, () =>
    machine.mustRun(installer, '/S', '/RUN', '--minimized', '我的 参数'),
  );
  expect(await within('the running program to quit for the installer', exited)).toBe(0);
  expect(runtime.start?.commandLine.trim()).toBe(`"${machine.program}" --minimized "我的 参数"`);
  expect([outdated, shortcut].filter(fs.existsSync)).toEqual([]);
});

test("uninstalling removes the service, the login item and a leftover proxy, and keeps the user's files", async () => {
  const machine = await Machine.withZelvik();
  await machine.installService();
  expect(await machine.hasService()).toBe(true);
  const { page, exited } = await launch(machine);
  await page.invoke('set_settings', {
    settings: { ...(await page.invoke<Settings>('get_settings')), autostart: true },
  });
  await machine.crashZelvik();
  await within('the program to end once killed', exited);
  await machine.mustRun('reg', 'add', PROXY_KEY, '/v', 'ProxyEnable', '/t', 'REG_DWORD', '/d', '1', '/f');
  fs.writeFileSync(machine.host(machine.dataDir, 'sysproxy.on'), '');
  fs.writeFileSync(machine.host(machine.installation, '我的笔记.txt'), '');

  // The uninstaller goes on as a copy of itself, and removes its entry last.
  await machine.mustRun(`${machine.installation}\\uninstall.exe`, '/S');
  await expect.poll(() => machine.registry(UNINSTALL_KEY, 'DisplayName')).toBeUndefined();

  expect(fs.readdirSync(machine.host(machine.installation))).toEqual(['我的笔记.txt']);
  expect(machine.has(machine.profile, 'Desktop\\Zelvik.lnk')).toBe(false);
  expect(await machine.hasService()).toBe(false);
  expect(await machine.loginItem()).toBeUndefined();
  expect(await machine.systemProxy()).toBeUndefined();
  expect(machine.has(machine.dataDir, 'settings.json')).toBe(true);
});

test('the service program ends with 0 once the service is gone, and with 1 and the reason otherwise', async () => {
  const machine = await Machine.withZelvik();
  const service = (...args: string[]) =>
    machine.runToEnd(`${machine.installation}\\zelvik-service.exe`, ...args);
  await machine.installService();
  for (const round of ['with the service', 'without it']) {
    expect(await service('uninstall'), round).toMatchObject({ code: 0, stdout: 'uninstalled\r\n' });
    expect(await machine.hasService(), round).toBe(false);
  }
  const failures = [
    [['Uninstall'], '未知命令 Uninstall'],
    [['install'], '用法：zelvik-service install <sing-box 路径>'],
  ] as const;
  for (const [args, text] of failures)
    expect(await service(...args)).toMatchObject({ code: 1, stderr: `错误：${text}\r\n` });
});
