// The starting point of most tests: a home whose user is signed in at the stand-in account server.
import { join } from 'node:path';
import { startAccountServer, type AccountServer } from '../stand-ins/account/server.ts';
import type { User } from '../stand-ins/account/user.ts';
import { testRoot } from '../stand-ins/lib/tls.ts';
import { closing } from './cleanup.ts';
import { Home } from './home.ts';
import { buildFolder, output } from './system.ts';

/** The program's own account code without a window; desktop/account/testing/driver.cpp lists its actions. */
export const accountDriver = join(buildFolder, 'tests/account-driver');

export function driveAccount(home: Home, action: 'import' | 'install', subject: string): Promise<string> {
  return output(accountDriver, [home.dataDir, action, subject], home.env);
}

export interface AccountSetup {
  home?: Home;
  /** Shared by several users; a new one is started otherwise. */
  server?: AccountServer;
  /** The content of settings.json. Unless it says otherwise, the program does not connect by itself. */
  settings?: object;
  /** Laid over the top level of the user's profile: `assistant`, `singbox`, `app`... */
  profile?: Record<string, unknown>;
}

/** A home whose program trusts the stand-ins' certificate and finds the account server. */
export async function signedOutHome({ home = new Home(), server, settings }: AccountSetup = {}) {
  server ??= closing(await startAccountServer());
  Object.assign(home.env, { ZELVIK_API: server.url, SSL_CERT_FILE: testRoot().caFile });
  home.writeData('settings.json', JSON.stringify({ auto_connect: false, ...settings }));
  return { home, server };
}

/** `App.launch(home)` then opens on the workspace. */
export async function signedInHome(
  setup: AccountSetup = {},
): Promise<{ home: Home; server: AccountServer; user: User }> {
  const { home, server } = await signedOutHome(setup);
  const user = server.addUser({ profile: setup.profile ?? {} });
  await driveAccount(home, 'import', server.accessCode(user));
  return { home, server, user };
}
