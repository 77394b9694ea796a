// A phone fetches a large file, beside the same sealed bytes passing between two bare clients.
import { randomBytes } from 'node:crypto';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import { openAssistant } from '../harness/assistant.ts';
import { onCleanup } from '../harness/cleanup.ts';
import { connectedPhone, converse } from '../harness/phone.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';
import { must } from '../stand-ins/lib/call.ts';
import { testRoot } from '../stand-ins/lib/tls.ts';
import { say } from '../stand-ins/model/steps.ts';
import { medianOfTurns, millisecondsOf, type Row } from './row.ts';

const FILE_BYTES = 100 * 1024 * 1024;
const ROUNDS = 3;
const BARE_ID = 'b'.repeat(32);

/** Answers a function that passes the messages between two clients that neither write nor read them. */
async function bareClients(server: AccountServer, messages: object[]) {
  async function dial(path: string, headers = {}) {
    const address = `${server.url.replace('http', 'ws')}/v1/remote/${path}`;
    const socket = new WebSocket(address, { ca: readFileSync(testRoot().caFile), headers });
    onCleanup(() => socket.terminate());
    const [greeting] = await once(socket, 'message');
    return { socket, greeting: JSON.parse(String(greeting)) as { room: string } };
  }

  const token = server.addUser().token;
  const desktop = await dial('desktop', {
    Authorization: `Bearer ${token}`,
    'X-Device': BARE_ID,
    'User-Agent': 'Zelvik/0.0.0',
  });
  server.relay.rooms.get(desktop.greeting.room)!.paired.add(BARE_ID);
  const phone = await dial(`phone?room=${desktop.greeting.room}&id=${BARE_ID}`);

  const frames = messages.map((m) => Buffer.from(JSON.stringify({ m, t: 'to', to: BARE_ID })));
  return async () => {
    let awaited = frames.length;
    const arrived = Promise.withResolvers<void>();
    phone.socket.removeAllListeners('message').on('message', () => --awaited === 0 && arrived.resolve());
    for (const frame of frames) {
      await new Promise((written) => desktop.socket.send(frame, { binary: false }, written));
    }
    await arrived.promise;
  };
}

async function measureFileFetch() {
  const { page, server, model, home, workDir } = await openAssistant();
  const file = randomBytes(FILE_BYTES);
  home.write(join(workDir, 'large.bin'), file);
  model.script('给我文件', [say('[文件](large.bin)')]);
  const phone = await connectedPhone(page);
  const thread = await converse(phone, '给我文件');

  const sealed: object[] = [];
  phone.on('heard', (message) => sealed.push(message));
  must((await phone.fetchFile(thread, 'large.bin')).equals(file), 'the file came changed');
  phone.removeAllListeners('heard');

  const pass = await bareClients(server, sealed.splice(0));
  return medianOfTurns(ROUNDS, {
    baseline: () => millisecondsOf(pass),
    ours: () => millisecondsOf(() => phone.fetchFile(thread, 'large.bin')),
  });
}

export const rows: Row[] = [{ name: 'phone_file', unit: 'ms', limit: 5, measure: measureFileFetch }];
