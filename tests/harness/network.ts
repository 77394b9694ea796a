// A signed-in user with a proxy core, and what the machine looks like from outside the program.
import type { StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import { installCore } from '../stand-ins/core/install.ts';
import { StandIn } from '../stand-ins/lib/server.ts';
import { signedInHome, type AccountSetup } from './account.ts';
import type { App } from './app.ts';
import { closing } from './cleanup.ts';
import type { Home } from './home.ts';
import { output } from './system.ts';

export async function proxyHome(setup: AccountSetup & { core?: string } = {}) {
  const signedIn = await signedInHome(setup);
  installCore(signedIn.home, setup.core);
  return signedIn;
}

export const statusOf = (app: App) => app.page.invoke<StatusSnapshot>('get_status');

/** The address that the system proxy points at; null while it is off. */
export async function systemProxy(home: Home): Promise<string | null> {
  const read = async (schema: string, key: string) =>
    (await output('gsettings', ['get', `org.gnome.system.${schema}`, key], home.env)).replaceAll("'", '');
  if ((await read('proxy', 'mode')) !== 'manual') return null;
  return `${await read('proxy.http', 'host')}:${await read('proxy.http', 'port')}`;
}

/** The ids of the running cores, the service's included. */
export async function corePids(): Promise<number[]> {
  const listed = await output('pgrep', ['--runstates', 'R,S,D', '--full', '/sing-box run ']).catch(() => '');
  return listed.split('\n').filter(Boolean).map(Number);
}

/** Has curl fetch a loopback page of that many bytes through the proxy, and answers how many arrived. */
export async function fetchThrough(proxy: string, bytes = 100): Promise<number> {
  const site = new StandIn();
  site.route('GET /page', () => ({ body: 'x'.repeat(bytes) }));
  const { url } = closing(await site.listen());
  return (await output('curl', ['--silent', '--fail', '--noproxy', '', '--proxy', proxy, `${url}/page`]))
    .length;
}
