// The command line of the real zelvik-service, and the file rights that guard it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { onCleanup } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';
import { buildFolder } from '../harness/system.ts';

const [ALICE, BOB, MALLORY] = [4001, 4002, 4003];
const core = join(buildFolder, 'tests/sing-box');
/** Not so where the tests' root is only a user's own namespace. */
const canBeOtherUsers = spawnSync('true', { uid: ALICE }).status === 0;

function serviceIn(home: Home) {
  const folder = home.env.ZELVIK_SERVICE_DIR!;
  const run = (args: string[], program = join(home.installation, 'zelvik-service'), env = home.env) =>
    spawnSync(program, args, { env, encoding: 'utf8' });
  const starts = () => fs.readFileSync(join(folder, 'service.log'), 'utf8').match(/listening/g)?.length;
  onCleanup(() => run(['uninstall']));
  return { folder, run, starts };
}

/** Asks as the desktop does, through its own client. */
function request(folder: string, req: object) {
  const client = join(buildFolder, 'tests/service-client');
  const env = { ...process.env, ZELVIK_SERVICE_DIR: folder };
  return JSON.parse(spawnSync(client, { input: JSON.stringify(req) + '\n', env, encoding: 'utf8' }).stdout);
}

test.skipIf(!canBeOtherUsers)(
  'only those who ran an install can read the token, and nobody the config',
  async () => {
    const home = new Home();
    fs.chmodSync(home.root, 0o755);
    const { folder, run, starts } = serviceIn(home);
    fs.mkdirSync(folder);
    fs.chownSync(folder, MALLORY, MALLORY);
    const whoMay = (right: string, name: string) =>
      [ALICE, BOB, MALLORY].filter(
        (uid) => spawnSync('test', [right, join(folder, name)], { uid, gid: uid }).status === 0,
      );

    expect(run(['install', core, `${ALICE}`]).stdout).toBe(`installed to ${folder}\n`);
    await expect.poll(starts).toBe(1);
    expect(request(folder, { cmd: 'start', config: {} })).toMatchObject({ ok: true });
    expect(whoMay('-r', 'token')).toEqual([ALICE]);

    expect(run(['install', core, `${BOB}`]).status).toBe(0);
    await expect.poll(starts).toBe(2);
    for (const name of ['token', 'core.log']) expect(whoMay('-r', name), name).toEqual([ALICE, BOB]);
    for (const name of ['config.json', 'work']) expect(whoMay('-r', name), name).toEqual([]);
    for (const name of ['.', ...fs.readdirSync(folder)]) expect(whoMay('-w', name), name).toEqual([]);
  },
);

test('a reinstall waits while the old service ends a core that ignores its stop', async () => {
  const home = new Home();
  const { folder, run, starts } = serviceIn(home);
  // The service hands its environment on to the core.
  const stubborn = { ...home.env, ZELVIK_STAND_IN_CORE: JSON.stringify({ ignore_stop: true }) };
  run(['install', core], undefined, stubborn);
  await expect.poll(starts).toBe(1);
  expect(request(folder, { cmd: 'start', config: {} })).toMatchObject({ ok: true });
  const { pid } = request(folder, { cmd: 'status' });

  expect(run(['install', core]).status).toBe(0);
  const log = fs.readFileSync(join(folder, 'service.log'), 'utf8');
  expect(log).toMatch(new RegExp(` shutting down \\(SIGTERM\\)\n.* core killed after timeout, pid ${pid}\n`));
  await expect.poll(starts).toBe(2);
  expect(request(folder, { cmd: 'status' })).toMatchObject({ ok: true, running: false });
});

test('uninstall, also from the installed copy, ends the core and deletes only what is its own', async () => {
  const home = new Home();
  const { folder, run, starts } = serviceIn(home);
  home.write(join(folder, 'photos/holiday.jpg'), 'not ours');
  run(['install', core]);
  await expect.poll(starts).toBe(1);
  request(folder, { cmd: 'start', config: {} });
  const { pid } = request(folder, { cmd: 'status' });
  expect(fs.existsSync(`/proc/${pid}`)).toBe(true);

  expect(run(['uninstall'], join(folder, 'zelvik-service'))).toMatchObject({
    status: 0,
    stdout: 'uninstalled\n',
  });
  expect(fs.existsSync(`/proc/${pid}`)).toBe(false);
  expect(fs.readdirSync(folder)).toEqual(['photos']);

  fs.rmSync(join(folder, 'photos'), { recursive: true });
  expect(run(['uninstall']).status).toBe(0);
  expect(fs.existsSync(folder)).toBe(false);
});

test('a command that fails says why and exits with 1', () => {
  const home = new Home();
  const { folder, run } = serviceIn(home);
  expect(run(['version']).stdout).toBe('zelvik-service 1.1.1 (protocol 3)\n');
  const failures = [
    [['RUN'], '未知命令 RUN'],
    [['install'], '用法：zelvik-service install <sing-box 路径>'],
    [['install', '/absent'], '文件不存在：/absent'],
    [['install', core, '0)(A;;FA;;;WD'], '不是用户编号：0)(A;;FA;;;WD'],
  ] as const;
  for (const [args, text] of failures)
    expect(run([...args])).toMatchObject({ status: 1, stderr: `错误：${text}\n` });

  home.write(folder, 'a file where the directory should be');
  expect(run(['run'])).toMatchObject({
    status: 1,
    stdout: expect.stringContaining('fatal: create service dir: '),
  });
});
