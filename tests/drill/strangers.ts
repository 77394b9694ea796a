// The real service under crowds of local programs that do not know its token, while the desktop goes on
// asking for its status through its own client: one that opens as the desktop does and then sends the
// longest lines with a wrong proof, and one, larger than the service's places, that comes back as soon as
// it is sent away.
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { onCleanup } from '../harness/cleanup.ts';
import { buildFolder } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { fault } from './report.ts';

const PORT = 17895;
const CLIENTS = Number(process.env.ZELVIK_DRILL_CLIENTS ?? 128);
const LINE_BYTES = 4 * 1024 * 1024;
/** The desktop asks every five seconds; here it asks as often as it can, to see any gap. */
const STATUS_PAUSE_MS = 100;
/** The desktop's own limit for one exchange. */
const EXCHANGE_LIMIT_MS = 30_000;
const MEMORY_POLL_MS = 20;
/** Each client of the crowd sends its line again as soon as it is answered, for this long. */
const CROWD_MS = 10_000;
/** Strangers that only connect, more than the service has places for, and how long they keep coming back. */
const RETURNING = Number(process.env.ZELVIK_DRILL_CROWD ?? 1000);
const RETURNING_MS = 30_000;
/** Slower than this, an answer is no longer prompt: the desktop asks every five seconds. */
const PROMPT_MS = 1000;

const challengeLine = () => `{"challenge":"${randomBytes(32).toString('hex')}"}\n`;

/** The largest request a client may send: a `start` whose configuration is a long list of empty objects. */
function crowdLine(): Buffer {
  const head = `{"proof":"${randomBytes(32).toString('hex')}","req":{"cmd":"start","config":[`;
  const tail = '{}]}}\n';
  const body = '{},'.repeat(Math.floor((LINE_BYTES - head.length - tail.length) / 3));
  return Buffer.from(head + body + tail);
}

/** Opens as the desktop does, sends one line once the service has answered, and answers what comes back
 * then, or an error text. */
function exchange(line: Buffer | string): Promise<string> {
  return new Promise((resolve) => {
    const socket = connect(PORT, '127.0.0.1');
    const chunks: Buffer[] = [];
    let opened = false;
    const timer = setTimeout(() => socket.destroy(new Error('no answer in 30 s')), EXCHANGE_LIMIT_MS);
    socket.on('connect', () => socket.write(challengeLine()));
    socket.on('data', (chunk) => {
      if (opened) return chunks.push(chunk);
      opened = true;
      socket.write(line);
    });
    socket.on('error', (error) => {
      clearTimeout(timer);
      resolve(`error: ${error.message}`);
    });
    socket.on('close', () => {
      clearTimeout(timer);
      resolve(Buffer.concat(chunks).toString('utf8').trim());
    });
  });
}

/** Resident memory of a process, in KiB: now, and its peak. */
function memory(pid: number) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)![1]);
  return { now: kib('VmRSS'), peak: kib('VmHWM') };
}

/** Threads and open handles of a process. */
function holdings(pid: number) {
  const threads = Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))![1]);
  return { threads, handles: readdirSync(`/proc/${pid}/fd`).length };
}

const mib = (kib: number) => `${Math.round(kib / 1024)} MiB`;

type Ask = (request: object) => Promise<{ ok: boolean; error?: string; ms: number }>;

/** The desktop's own client, which reads the token and proves itself as the desktop does. */
function desktopClient(folder: string): Ask {
  const client = spawn(join(buildFolder, 'tests/service-client'), [], {
    env: { ...process.env, ZELVIK_SERVICE_DIR: folder },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const exited = once(client, 'exit');
  onCleanup(async () => {
    client.stdin.end();
    await exited;
  });
  const answers = createInterface({ input: client.stdout })[Symbol.asyncIterator]();
  return async (request) => {
    client.stdin.write(JSON.stringify(request) + '\n');
    const answer = await answers.next();
    if (!answer.done) return JSON.parse(answer.value);
    fault('strangers', 'the desktop’s client ended');
    return { ok: false, error: 'the desktop’s client ended', ms: 0 };
  };
}

/** The desktop's status, asked for again and again until `done` says so. */
async function desktopAsks(ask: Ask, done: () => boolean) {
  const answers = { answered: 0, refused: 0, slowestMs: 0, errors: new Set<string>() };
  while (!done()) {
    const answer = await ask({ cmd: 'status' });
    answers.slowestMs = Math.max(answers.slowestMs, Math.round(answer.ms));
    if (answer.ok) answers.answered++;
    else {
      answers.refused++;
      answers.errors.add(answer.error ?? '');
    }
    await sleep(STATUS_PAUSE_MS);
  }
  return answers;
}

export async function strangers() {
  const folder = mkdtempSync(join(tmpdir(), 'zelvik-service-'));
  onCleanup(() => {
    rmSync(folder, { recursive: true, force: true });
    if (existsSync(folder)) fault('strangers', 'the service’s folder stayed behind');
  });
  // Where an install puts it, so that its pid file lies in its own folder.
  const program = join(folder, 'zelvik-service');
  copyFileSync(join(buildFolder, 'bin/zelvik-service'), program);
  const service = spawn(program, ['run'], {
    env: { ...process.env, ZELVIK_SERVICE_DIR: folder },
    stdio: 'ignore',
  });
  // Its folder goes only once it has ended: until then it writes its log there.
  const exited = once(service, 'exit');
  onCleanup(async () => {
    service.kill();
    await exited;
  });
  await waitUntil('the service to listen', async () => {
    return existsSync(join(folder, 'token')) && (await exchange('\n')) !== '' && !service.exitCode;
  });
  const ask = desktopClient(folder);
  const first = await ask({ cmd: 'status' });
  if (!first.ok) fault('strangers', `the desktop's client was refused: ${first.error}`);

  const before = memory(service.pid!);
  let peak = before.peak;
  let crowdDone = false;
  const sampling = (async () => {
    while (!crowdDone) {
      peak = Math.max(peak, memory(service.pid!).peak);
      await sleep(MEMORY_POLL_MS);
    }
  })();

  const line = crowdLine();
  const started = Date.now();
  const client = async () => {
    const answers: string[] = [];
    while (Date.now() - started < CROWD_MS) answers.push(await exchange(line));
    return answers;
  };
  const crowd = Promise.all(Array.from({ length: CLIENTS }, client)).finally(() => {
    crowdDone = true;
  });

  const answers = await desktopAsks(ask, () => crowdDone);
  const crowdAnswers = (await crowd).flat();
  await sampling;
  peak = Math.max(peak, memory(service.pid!).peak);

  const refusedCrowd = crowdAnswers.filter((answer) => answer.includes('token 不匹配')).length;
  if (answers.refused > 0)
    fault(
      'strangers',
      `${answers.refused} of the desktop's requests were not answered: ${[...answers.errors]}`,
    );
  if (service.exitCode !== null) fault('strangers', 'the service ended');
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  const returning = await returningCrowd(service.pid!, ask);
  if (service.exitCode !== null) fault('strangers', 'the service ended');
  return (
    `${returning}; ${CLIENTS} clients sent ${crowdAnswers.length} lines of ${LINE_BYTES / 1024 / 1024} MiB with a wrong proof ` +
    `in ${seconds} s, ${refusedCrowd} told "token 不匹配"; the service held ${mib(before.now)} before and ${mib(peak)} at its peak; ` +
    `the desktop's status was answered ${answers.answered} times, refused ${answers.refused} times, ` +
    `slowest ${answers.slowestMs} ms`
  );
}

/** A crowd that only connects, and connects again as soon as the service closes a connection. */
async function returningCrowd(pid: number, ask: Ask) {
  let running = true;
  let returns = 0;
  const sockets = new Set<Socket>();
  const come = () => {
    if (!running) return;
    const socket = connect(PORT, '127.0.0.1');
    sockets.add(socket);
    socket.on('error', () => {});
    socket.on('close', () => {
      sockets.delete(socket);
      returns++;
      come();
    });
  };
  for (let count = 0; count < RETURNING; count++) come();

  let peak = holdings(pid);
  const sampling = (async () => {
    while (running) {
      const now = holdings(pid);
      peak = { threads: Math.max(peak.threads, now.threads), handles: Math.max(peak.handles, now.handles) };
      await sleep(MEMORY_POLL_MS);
    }
  })();
  const started = Date.now();
  const answers = await desktopAsks(ask, () => Date.now() - started > RETURNING_MS);
  running = false;
  await sampling;
  for (const socket of sockets) socket.destroy();

  if (answers.refused > 0)
    fault(
      'strangers',
      `beside ${RETURNING} returning strangers, ${answers.refused} of the desktop's requests were not answered: ${[...answers.errors]}`,
    );
  if (answers.slowestMs > PROMPT_MS)
    fault('strangers', `beside ${RETURNING} returning strangers, the desktop waited ${answers.slowestMs} ms`);
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  return (
    `${RETURNING} strangers came back ${returns} times in ${seconds} s; the desktop's status was answered ` +
    `${answers.answered} times, refused ${answers.refused} times, slowest ${answers.slowestMs} ms; the service ` +
    `held at most ${peak.threads} threads and ${peak.handles} handles`
  );
}
