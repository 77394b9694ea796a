import { randomUUID } from 'node:crypto';
import fs from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import { closing } from '../harness/cleanup.ts';
import { waitUntil } from '../harness/wait.ts';
import { startModelService } from '../stand-ins/model/server.ts';
import type { StandInPage } from '../stand-ins/windows/webview.ts';
import { launchSignedIn } from './account.ts';
import { Machine, testPrograms } from './machine.ts';
import { launch, started } from './program.ts';
import { closeWith, quitFromTray, typeInto } from './screen.ts';

interface AgentLine {
  id?: number;
  method?: string;
  result?: { thread: { id: string } };
  params?: { item?: { type: string; text: string } };
}

/** The real Windows build of the agent, with the two things that it needs under Wine. */
function installAgent(machine: Machine) {
  const engine = `${machine.dataDir}\\engine`;
  machine.copyInto(engine, join(testPrograms, 'bcryptprimitives.dll'));
  for (const name of ['codex.exe', 'codex-code-mode-host.exe']) {
    fs.symlinkSync(join(process.env.ZELVIK_WINDOWS_AGENT!, name), machine.host(engine, name));
  }
  // Writing this file takes a kind of lock that Wine refuses.
  machine.write(`${machine.dataDir}\\codex\\installation_id`, randomUUID());
}

async function talkToAgent(page: StandInPage) {
  const heard = await page.record<string>('assistant://message');
  const lines = () => heard().map((line) => JSON.parse(line) as AgentLine);
  let lastId = 0;
  async function request(method: string, params: object) {
    const id = ++lastId;
    await page.invoke('assistant_send', { line: JSON.stringify({ id, method, params }) });
    return waitUntil(`the answer to ${method}`, () => lines().find((line) => line.id === id && !line.method));
  }
  return { lines, request };
}

test('the real agent holds a turn, and ends with the program', async () => {
  const machine = await Machine.withZelvik();
  installAgent(machine);
  const model = closing(await startModelService());
  const { page, exited } = await launchSignedIn(machine, { assistant: model.endpoint });
  const { lines, request } = await talkToAgent(page);

  await page.invoke('assistant_start');
  await request('initialize', { clientInfo: { name: 'test', version: '1' } });
  const { result } = await request('thread/start', {});
  await request('turn/start', { threadId: result!.thread.id, input: [{ type: 'text', text: '你好 😀' }] });
  const said = () =>
    lines().flatMap(({ params }) => (params?.item?.type === 'agentMessage' ? params.item.text : []));
  await expect.poll(said).toContain('收到：你好 😀');
  expect(model.received('张 三')).toBe(true);

  await quitFromTray();
  expect(await exited).toBe(0);
  expect(await machine.runs('codex.exe')).toBe(false);
});

test("the assistant's dialogs, notification, layouts and restart are Windows' own", async () => {
  const machine = await Machine.withZelvik();
  const { page, exited } = await launch(machine, '--minimized');

  const file = `${machine.profile}\\Documents\\photo.png`;
  machine.write(file, '');
  const picked = page.invoke('assistant_pick_images');
  await typeInto('选择要发给助手的文件', 'photo.png');
  await closeWith('选择要发给助手的文件', 'Return');
  expect(await picked).toEqual([file]);
  const cancelled = page.invoke('assistant_pick_folder');
  await closeWith('选择助手的工作目录', 'Escape');
  expect(await cancelled).toBeNull();

  await page.invoke('assistant_notify', { title: '长'.repeat(100), body: '😀'.repeat(300) });

  await page.invoke('assistant_window', { large: false });
  expect(page.state.Bounds).toEqual([0, 0, 400, 640]);
  await page.invoke('assistant_window', { large: true });
  expect(page.state.Bounds).toEqual([0, 0, 1040, 740]);

  const { runtime } = await started(machine, () => void page.invoke('assistant_restart'));
  await exited;
  expect(runtime.start?.commandLine).toBe(`"${machine.program}" --minimized`);
});
