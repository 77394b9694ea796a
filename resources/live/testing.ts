// The relay around a tool server, with the chat's part played by the test.
import { publicEncrypt } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { vi } from 'vitest';
import { scratchFolder, startToolServer } from '../lib/testing.ts';

const PATIENCE = { timeout: 60_000, interval: 20 };

interface FrameLine {
  type: string;
  item: string;
  path: string;
  ask?: string;
  closed?: boolean;
}

export async function startRelay(kind: string, server: (folder: string) => string[], env?: object) {
  const cwd = scratchFolder();
  const live = join(cwd, 'live');
  const script = [
    join(import.meta.dirname, 'proxy.mts'),
    '--kind',
    kind,
    '--frames',
    live,
    '--',
    ...server(cwd),
  ];
  const relay = await startToolServer(script, { cwd, env });

  const passOn = relay.peer.onMessage;
  relay.peer.onMessage = (message) => {
    if (!JSON.stringify(message).includes('zelvik/takeover-check')) return passOn(message);
    relay.peer.send({ id: message.id, result: { action: 'accept' } });
  };

  function frames(): FrameLine[] {
    const events = join(live, 'events.jsonl');
    const lines = existsSync(events) ? readFileSync(events, 'utf8').split('\n').slice(0, -1) : [];
    return lines.map((line) => JSON.parse(line));
  }

  async function card() {
    const { id, params } = await vi.waitUntil(() => relay.requests.shift(), PATIENCE);
    const meta = (params as { _meta: Record<string, string> })._meta;
    const key = { format: 'der', type: 'spki', oaepHash: 'sha256' } as const;
    return {
      params,
      meta,
      encrypt: (value: string) =>
        `zelvik-enc:${publicEncrypt({ ...key, key: Buffer.from(meta['zelvik/key'] ?? '', 'base64') }, Buffer.from(value)).toString('base64')}`,
      answer: (action: string, content: object = {}) => relay.peer.send({ id, result: { action, content } }),
    };
  }

  const frame = (fits: (line: FrameLine) => unknown) => vi.waitUntil(() => frames().find(fits), PATIENCE);

  return { ...relay, cwd, live, frames, frame, card };
}
