// What the proof of the token costs a request to the service: the desktop's own client, which opens with
// a challenge and sends its request once the service has proved itself, against one plain exchange of a
// line each way with the same service, as a request took before the proof.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { onCleanup } from '../harness/cleanup.ts';
import { buildFolder } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { medianOfTurns, millisecondsOf, type Row } from './row.ts';

const ROUNDS = 201;
const PORT = 17895;

/** One line to the service and its answer, on a connection of its own. */
function plainExchange(): Promise<void> {
  return new Promise((resolve, reject) => {
    const socket = connect(PORT, '127.0.0.1', () => socket.write('{}\n'));
    socket.on('data', () => socket.end());
    socket.on('close', () => resolve());
    socket.on('error', reject);
  });
}

async function measureServiceRequest() {
  const folder = mkdtempSync(join(tmpdir(), 'zelvik-service-'));
  onCleanup(() => rmSync(folder, { recursive: true, force: true }));
  const env = { ...process.env, ZELVIK_SERVICE_DIR: folder };
  const service = spawn(join(buildFolder, 'bin/zelvik-service'), ['run'], { env, stdio: 'ignore' });
  const ended = once(service, 'exit');
  onCleanup(async () => {
    service.kill();
    await ended;
  });
  await waitUntil('the service to listen', () => existsSync(join(folder, 'token')));

  const client = spawn(join(buildFolder, 'tests/service-client'), [], {
    env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const answers = createInterface({ input: client.stdout })[Symbol.asyncIterator]();
  onCleanup(() => client.stdin.end());
  const ask = async () => {
    client.stdin.write('{"cmd":"status"}\n');
    const answer = await answers.next();
    if (answer.done || !JSON.parse(answer.value).ok)
      throw new Error(`the service refused the desktop: ${answer.value}`);
  };
  await ask();
  return medianOfTurns(ROUNDS, {
    ours: () => millisecondsOf(ask),
    baseline: () => millisecondsOf(plainExchange),
  });
}

export const rows: Row[] = [
  { name: 'service_request', unit: 'ms', limit: 3, measure: measureServiceRequest },
];
