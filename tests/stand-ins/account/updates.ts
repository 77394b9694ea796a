// The update feed. Installers are signed by the real minisign.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { AccountServer } from './server.ts';

export interface Signed {
  /** As ZELVIK_UPDATE_KEY wants it. */
  publicKey: string;
  signature: string;
}

/** Signs with a key made for this call alone. `-l` among the flags gives the older kind of signature. */
export function signWithFreshKey(installer: Buffer, ...flags: string[]): Signed {
  const cwd = mkdtempSync(join(tmpdir(), 'zelvik-minisign-'));
  try {
    writeFileSync(join(cwd, 'setup.exe'), installer);
    execFileSync('minisign', ['-G', '-W', '-p', 'key.pub', '-s', 'key.sec'], { cwd });
    execFileSync('minisign', ['-S', ...flags, '-s', 'key.sec', '-m', 'setup.exe'], { cwd });
    return {
      publicKey: readFileSync(join(cwd, 'key.pub'), 'base64'),
      signature: readFileSync(join(cwd, 'setup.exe.minisig'), 'utf8'),
    };
  } finally {
    rmSync(cwd, { recursive: true });
  }
}

export function updateRoutes(server: AccountServer) {
  let release: object | null = null;

  server.route('GET /v1/update/windows/x86_64/:version', (call) => {
    server.anonymous(call);
    return release ? { json: release } : { status: 204 };
  });

  return {
    offer(version: string, installer: Buffer, signature: string) {
      const url = server.downloads.add(`Zelvik-${version}-setup.exe`, installer);
      release = { version, notes: '连接更快了', pub_date: new Date().toISOString(), url, signature };
    },
  };
}
