// How long connecting takes, and what being connected costs while nothing happens.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { App } from '../harness/app.ts';
import type { Home } from '../harness/home.ts';
import { proxyHome } from '../harness/network.ts';
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { EMPTY_RULE_SET, profileWith } from '../stand-ins/core/profile.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { cpuMilliseconds, windowProcesses } from './processes.ts';
import { medianOfTurns, millisecondsOf, type Row } from './row.ts';

const ROUNDS = 9;
const POLL_MS = 200;
const IDLE_MS = 60_000;

/** The core's own check and start, on the configuration that the last connect wrote. */
async function startCoreAlone(home: Home): Promise<number> {
  const core = join(home.installation, 'sing-box');
  const files = ['-c', join(home.dataDir, 'config.json'), '-D', join(home.dataDir, 'core')];
  const start = performance.now();
  await output(core, ['check', ...files]);
  const running = spawn(core, ['run', ...files]);
  await new Promise((started) =>
    running.stderr.on('data', (text) => text.includes('sing-box started') && started(null)),
  );
  const elapsed = performance.now() - start;
  running.kill();
  await once(running, 'exit');
  return elapsed;
}

async function measureConnect() {
  const { home } = await proxyHome({
    profile: profileWith({ ruleSets: { cn: 'https://rules.example/cn.srs' } }),
  });
  // The copy for the stand-in core, which plays 1.13.
  home.writeData('rulesets/v4/cn.srs', EMPTY_RULE_SET);
  const { page } = await App.launch(home);
  const ours = async () => {
    const elapsed = await millisecondsOf(() => page.invoke('connect'));
    await page.invoke('disconnect');
    return elapsed;
  };
  await ours();
  return medianOfTurns(ROUNDS, { ours, baseline: async () => (await startCoreAlone(home)) + POLL_MS });
}

async function measureIdle() {
  const { home } = await proxyHome({ settings: { auto_connect: true } });
  await startInternet(home);
  const app = await App.launch(home);
  // The probe that follows a connect is the last of the start's work.
  await app.page.waitForText('已连接');
  await waitUntil('the probe through the line', async () =>
    (await app.page.invoke<string[]>('get_logs')).some((line) => line.includes('www.tiktok.com:443')),
  );
  const processes = windowProcesses(app.pid);
  const before = cpuMilliseconds(processes);
  const baseline = await millisecondsOf(() => sleep(IDLE_MS));
  return { ours: cpuMilliseconds(processes) - before, baseline };
}

export const rows: Row[] = [
  { name: 'connect', unit: 'ms', limit: 1.25, measure: measureConnect },
  // The baseline is one whole core for the same time.
  { name: 'idle_cpu', unit: 'ms', limit: 0.01, measure: measureIdle },
];
