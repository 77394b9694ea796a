// What scripts/run opens: the real program in a throw-away home, with a stand-in for every server.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { cleanupScope } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';

const cleanUp = cleanupScope();
const home = new Home();
console.log(`Zelvik runs in ${home.path}, which is deleted when you quit.`);

const program = spawn(home.program, process.argv.slice(2), { env: home.env, stdio: 'inherit' });
for (const signal of ['SIGINT', 'SIGTERM'] as const) process.on(signal, () => program.kill(signal));
const [code] = await once(program, 'exit');
await cleanUp();
process.exit(code ?? 1);
