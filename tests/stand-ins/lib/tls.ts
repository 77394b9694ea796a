// A throw-away certificate authority, and the loopback certificate that every stand-in serves.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

export interface TestRoot {
  /** The authority's certificate; a program trusts it through `SSL_CERT_FILE`. */
  caFile: string;
  key: Buffer;
  cert: Buffer;
}

/** The certificate is valid for loopback, and for `hosts`. */
export function makeTestRoot(hosts: string[] = []): TestRoot {
  const folder = mkdtempSync(join(tmpdir(), 'zelvik-tls-'));
  process.once('exit', () => rmSync(folder, { recursive: true, force: true }));
  const issue = (name: string, options: string) => {
    const command = `req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 30 ${options}`;
    const files = ['-keyout', `${name}.key`, '-out', `${name}.pem`];
    execFileSync('openssl', [...command.split(' '), ...files], { cwd: folder, stdio: 'pipe' });
  };
  issue('root', `-subj /CN=Zelvik-test-root-${basename(folder)}`);
  issue(
    'server',
    '-subj /CN=localhost -CA root.pem -CAkey root.key -addext basicConstraints=CA:FALSE' +
      ' -addext subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1' +
      hosts.map((host) => `,DNS:${host}`).join(''),
  );
  const read = (name: string) => readFileSync(join(folder, name));
  return { caFile: join(folder, 'root.pem'), key: read('server.key'), cert: read('server.pem') };
}

let shared: TestRoot | undefined;

/** The one root of this process. */
export const testRoot = (): TestRoot => (shared ??= makeTestRoot());
