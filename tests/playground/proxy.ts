// The proxy core of scripts/run, and the removal of a service that was installed while trying TUN.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { onCleanup } from '../harness/cleanup.ts';
import type { Home } from '../harness/home.ts';
import { installCore } from '../stand-ins/core/install.ts';

function removeService(home: Home) {
  const folder = home.env.ZELVIK_SERVICE_DIR!;
  if (!existsSync(folder)) return;
  const command = [
    'env',
    `ZELVIK_SERVICE_DIR=${folder}`,
    join(home.installation, 'zelvik-service'),
    'uninstall',
  ];
  if (process.getuid!() !== 0) command.unshift('pkexec');
  execFileSync(command[0]!, command.slice(1), { stdio: 'inherit' });
}

export function setUpProxy(home: Home) {
  installCore(home);
  onCleanup(() => removeService(home));
  console.log(
    'Only the throw-away home gets the system proxy. Once connected, try: curl -x 127.0.0.1:17890 <address>',
  );
}
