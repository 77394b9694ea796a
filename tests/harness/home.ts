// A throw-away user: a home folder, and an installation of the program that only this user runs.
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { onCleanup } from './cleanup.ts';
import { buildFolder } from './system.ts';

const PASSED_ON =
  /^(DISPLAY|WAYLAND_DISPLAY|XAUTHORITY|XDG_RUNTIME_DIR|PULSE_SERVER|XMODIFIERS|LANG|LC_.*|DBUS_.*|G[DT]K_.*|GIO_.*|NO_AT_BRIDGE|.*SAN_OPTIONS|JSC_.*)$/;

export class Home {
  /** Holds the other folders. */
  readonly root = fs.mkdtempSync(join(tmpdir(), 'zelvik-'));
  readonly path = join(this.root, '用户 home');
  readonly dataDir = join(this.path, '.local/share/com.zelvik.desktop');
  readonly installation = join(this.root, 'program');
  readonly program = join(this.installation, 'zelvik-desktop');
  /** The program's environment. Add to it before a launch. */
  readonly env: NodeJS.ProcessEnv = {
    ...Object.fromEntries(Object.entries(process.env).filter(([name]) => PASSED_ON.test(name))),
    HOME: this.path,
    PATH: `${join(this.root, 'bin')}:/usr/local/bin:/usr/bin:/bin`,
    GSETTINGS_BACKEND: 'keyfile',
    ZELVIK_SERVICE_DIR: join(this.root, 'service'),
  };

  constructor() {
    onCleanup(() => fs.rmSync(this.root, { recursive: true, force: true, maxRetries: 10 }));
    for (const folder of ['Desktop', 'Documents', 'Downloads']) {
      fs.mkdirSync(join(this.path, folder), { recursive: true });
    }
    fs.mkdirSync(this.installation);
    const bin = join(buildFolder, 'bin');
    for (const entry of fs.readdirSync(bin, { withFileTypes: true })) {
      const place = entry.isDirectory() ? fs.symlinkSync : fs.copyFileSync;
      place(join(bin, entry.name), join(this.installation, entry.name));
    }
  }

  /** Writes a file, with its folders, and answers its path. A relative one lies in the home folder. */
  write(path: string, content: string | Buffer, mode?: number): string {
    const full = path.startsWith('/') ? path : join(this.path, path);
    fs.mkdirSync(dirname(full), { recursive: true });
    fs.writeFileSync(full, content, { mode });
    return full;
  }

  writeData(name: string, content: string | Buffer): string {
    return this.write(join(this.dataDir, name), content);
  }

  /** The text of a file in the data directory; empty when there is none. */
  readData(name: string): string {
    return readIfPresent(join(this.dataDir, name));
  }

  /**
   * Stands in for the desktop's opener. The answered function lists what the program has opened. A file
   * whose extension is in `exits` ends the opener with that code: 3 means that no program opens it.
   */
  recordOpened(exits: Record<string, number> = {}): () => string[] {
    const record = join(this.root, 'opened.txt');
    const refusals = Object.entries(exits).map(([extension, code]) => `*.${extension}) exit ${code} ;; `);
    const script = `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\ncase "$1" in ${refusals.join('')}esac\n`;
    this.write(join(this.root, 'bin/xdg-open'), script, 0o755);
    return () => readIfPresent(record).split('\n').slice(0, -1);
  }
}

function readIfPresent(path: string): string {
  return fs.existsSync(path) ? fs.readFileSync(path, 'utf8') : '';
}
