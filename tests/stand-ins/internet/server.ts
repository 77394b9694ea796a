// The public sites that the program probes, served on loopback under their real names. It takes over
// /etc/hosts and port 443, so it runs only inside tests/harness/isolated.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closing, onCleanup } from '../../harness/cleanup.ts';
import type { Home } from '../../harness/home.ts';
import { projectRoot } from '../../harness/system.ts';
import { must } from '../lib/call.ts';
import { StandIn, type Handler } from '../lib/server.ts';
import { makeTestRoot, testRoot } from '../lib/tls.ts';

const DOMESTIC_SITE = 'www.baidu.com';

/** Every host in the program's own table. */
function probedHosts(): string[] {
  const table = readFileSync(join(projectRoot, 'desktop/proxy/hosts.h'), 'utf8');
  return [...new Set(table.match(/(?<="|https:\/\/)\w+(\.\w+)+/g))];
}

function pointAtLoopback(home: Home, hosts: string[]) {
  must(readFileSync('/proc/1/cmdline', 'utf8').includes('harness/isolated'), 'this is not an isolated run');
  const file = home.write(join(home.root, 'hosts'), `127.0.0.1 localhost ${hosts.join(' ')}\n`);
  execFileSync('mount', ['--bind', file, '/etc/hosts']);
  onCleanup(() => execFileSync('umount', ['--lazy', '/etc/hosts']));
}

export class Internet extends StandIn {
  /** While set, only the domestic site answers. */
  walled = false;

  constructor() {
    super();
    const answer: Handler = (call, response) => {
      if (this.walled && call.headers.host !== DOMESTIC_SITE) return void response.destroy();
      return { status: 204 };
    };
    this.route('GET /generate_204', answer);
    this.route('GET /favicon.ico', answer);
  }
}

/** Also makes the home's program trust the sites, beside the other stand-ins. */
export async function startInternet(home: Home): Promise<Internet> {
  const hosts = probedHosts();
  const root = makeTestRoot(hosts);
  pointAtLoopback(home, hosts);
  const trusted = Buffer.concat([root, testRoot()].map(({ caFile }) => readFileSync(caFile)));
  home.env.SSL_CERT_FILE = home.write(join(home.root, 'trusted.pem'), trusted);
  return closing(await new Internet().listen({ tls: root, port: 443 }));
}
