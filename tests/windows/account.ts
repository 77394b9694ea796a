// A running Zelvik whose user has signed in by e-mail, over TLS that Windows' own root store vouches for.
import { closing } from '../harness/cleanup.ts';
import { startAccountServer } from '../stand-ins/account/server.ts';
import { testRoot } from '../stand-ins/lib/tls.ts';
import type { Machine } from './machine.ts';
import { launch } from './program.ts';

const EMAIL = 'zhang@zelvik.example';

/** `profile` is laid over the top level of the user's profile. */
export async function launchSignedIn(machine: Machine, profile: object = {}) {
  const server = closing(await startAccountServer());
  Object.assign(server.profiles.forEveryone, profile);
  machine.env.ZELVIK_API = server.url;
  await machine.trust(testRoot().caFile);
  machine.write(`${machine.dataDir}\\settings.json`, JSON.stringify({ auto_connect: false }));

  const running = await launch(machine, '--minimized');
  await running.page.invoke('email_login_start', { email: EMAIL });
  await running.page.invoke('email_login_verify', { email: EMAIL, code: server.mail.codes.get(EMAIL) });
  return { ...running, server };
}
