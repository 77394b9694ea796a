// The live-view relay:  node proxy.mjs --kind browser|desktop --frames FOLDER -- SCRIPT [ARGUMENT...]
// It runs the tool server SCRIPT, and lasts as long as both that and the agent do.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { parseArgs } from 'node:util';
import { Peer } from '../lib/peer.ts';
import { browserSurface } from './browser.ts';
import { desktopSurface } from './desktop.ts';
import { Frames } from './frames.ts';
import { Relay } from './relay.ts';
import { Secrets } from './secrets.ts';
import type { CallServer } from './surface.ts';

/** The time that a server gets to close its browser before it is killed. */
const SHUTDOWN_LIMIT_MS = 5000;

const { values, positionals } = parseArgs({
  options: { kind: { type: 'string' }, frames: { type: 'string' } },
  allowPositionals: true,
});
const { kind, frames: folder } = values;
if ((kind !== 'browser' && kind !== 'desktop') || !folder || positionals.length === 0) {
  console.error('usage: proxy.mjs --kind browser|desktop --frames FOLDER -- SCRIPT [ARGUMENT...]');
  process.exit(2);
}

const child = spawn(process.execPath, positionals, { windowsHide: true });
const server = new Peer(child.stdout, child.stdin);
const agent = new Peer(process.stdin, process.stdout);
const secrets = new Secrets();
createInterface({ input: child.stderr }).on('line', (line) => console.error(secrets.mask(line)));

const callServer: CallServer = (name, given) => server.request('tools/call', { name, arguments: given });
const surface = kind === 'browser' ? browserSurface(callServer) : desktopSurface(callServer, agent);
const relay = new Relay(server, surface, { agent, secrets, frames: new Frames(folder, kind, secrets) });

const exited = once(child, 'exit');
await Promise.race([agent.closed, server.closed, exited, once(process, 'SIGTERM')]);
relay.failOpenCalls('工具服务已经退出');
child.stdin.end();
setTimeout(() => child.kill('SIGKILL'), SHUTDOWN_LIMIT_MS);
await exited;
process.stdout.write('', () => process.exit(child.exitCode ?? 1));
