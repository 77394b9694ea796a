// What scripts/run opens: the real program in a throw-away home, with a stand-in for every server.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { cleanupScope } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';
import { setUpAccount } from './account.ts';
import { setUpAssistant } from './assistant.ts';
import { setUpExperts } from './experts.ts';
import { setUpProxy } from './proxy.ts';
import { setUpSites } from './sites.ts';
import { setUpPhone } from './phone.ts';
import { setUpVoice } from './voice.ts';

const cleanUp = cleanupScope();
const home = new Home();
console.log(`Zelvik runs in ${home.path}, which is deleted when you quit.`);

const account = await setUpAccount(home);
setUpProxy(home);
await setUpAssistant(account.server);
setUpExperts(account.server);
await setUpSites(home, account.server);
await setUpVoice(home, account.server);

const args = process.argv.slice(2);
const signedIn = args[0] === '--signed-in';
await account.offerSignIn(signedIn);
setUpPhone();

const program = spawn(home.program, args.slice(signedIn ? 1 : 0), { env: home.env, stdio: 'inherit' });
for (const signal of ['SIGINT', 'SIGTERM'] as const) process.on(signal, () => program.kill(signal));
const [code] = await once(program, 'exit');
await cleanUp();
process.exit(code ?? 1);
