// Starts and stops things many times, and counts what is still there afterwards.
import { readdirSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import type { Settings } from '../../frontend/src/bridge/app.ts';
import { App } from '../harness/app.ts';
import { openAssistant, sendMessage } from '../harness/assistant.ts';
import { corePids, proxyHome } from '../harness/network.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { STAND_IN_CORE } from '../stand-ins/core/install.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { fault, roundsOr } from './report.ts';

const ROUNDS = roundsOr(100);
/** An idle worker thread ends after ten seconds. */
const SETTLING_MS = 12_000;

type Census = Record<'processes' | 'threads' | 'descriptors', number>;

/** Every process on this desktop, dead ones too, and the threads and descriptors of the given ones. */
function census(pids: number[]): Census {
  const entries = (folder: string) => pids.flatMap((pid) => readdirSync(`/proc/${pid}/${folder}`)).length;
  const processes = readdirSync('/proc').filter(Number).length;
  return { processes, threads: entries('task'), descriptors: entries('fd') };
}

/** The count is taken after a first round, which starts whatever is meant to stay. */
async function repeat(what: string, pids: number[], round: () => Promise<void>) {
  await round();
  await sleep(SETTLING_MS);
  const before = census(pids);
  for (let count = 0; count < ROUNDS; count++) await round();

  let after = before;
  const kinds = Object.keys(before) as (keyof Census)[];
  await waitUntil('the counts to fall back', () => {
    after = census(pids);
    return kinds.every((kind) => after[kind] <= before[kind]);
  }).catch((error) => fault(what, error));
  return `${ROUNDS} rounds of ${what}: ${kinds.map((kind) => `${kind} ${before[kind]} → ${after[kind]}`).join(', ')}`;
}

async function launchWithCore() {
  const { home } = await proxyHome({ core: STAND_IN_CORE });
  await startInternet(home);
  const app = await App.launch(home);
  const round = async () => {
    await app.page.invoke('connect');
    if ((await corePids()).length !== 1) fault('connect', 'not exactly one core runs');
    await app.page.invoke('disconnect');
  };
  return { app, round };
}

export async function connectRounds() {
  const { app, round } = await launchWithCore();
  return repeat('connect and disconnect', [app.pid], round);
}

export async function tunRounds() {
  const { app, round } = await launchWithCore();
  await app.page.invoke('install_service');
  const settings = await app.page.invoke<Settings>('get_settings');
  await app.page.invoke('set_settings', { settings: { ...settings, tun: true } });
  const service = Number(await output('pgrep', ['--exact', 'zelvik-service']));
  return repeat('connect and disconnect through the service', [app.pid, service], round);
}

/** The page restarts the real agent as it does for new settings. A turn makes it start its tool servers. */
export async function agentRounds() {
  const { app, page } = await openAssistant();
  const starts = () => app.log().split('app-server started').length;
  let turns = 0;
  const round = async () => {
    const message = `第 ${++turns} 轮`;
    await sendMessage(page, message);
    await page.waitForText(`收到：${message}`);
    const earlier = starts();
    await page.deliver('assistant://config');
    await waitUntil('the next agent', () => starts() > earlier);
  };
  return repeat('agent start and stop', [app.pid], round);
}
