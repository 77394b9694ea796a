// A throw-away Windows machine: a Wine prefix of its own, with the stand-in for WebView2.
import { execFileSync, spawn } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import { once } from 'node:events';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, win32 } from 'node:path';
import type { Readable } from 'node:stream';
import { onTestFailed } from 'vitest';
import { closing, onCleanup } from '../harness/cleanup.ts';
import { output, projectRoot } from '../harness/system.ts';
import { within } from '../harness/wait.ts';
import { WebViewStandIn } from '../stand-ins/windows/webview.ts';

export const testPrograms = join(projectRoot, 'build/windows/tests');
export const installer = join(testPrograms, 'Zelvik-setup.exe');

const CURRENT_VERSION = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion';
export const PROXY_KEY = `${CURRENT_VERSION}\\Internet Settings`;

/** The longest that a Windows program of a test may take to end, the installer included. Well within the
 * test's own limit, so that a program that hangs is named. */
const STEP_MS = 60_000;
/** What Wine prints when it could not start a process, as it does about once in 2,000 starts. */
const START_FAILURE = 'failed to map the shared user data';
const STARTS = 3;

/** How a step is named in a failure: the program's file name and its arguments. */
const stepOf = (program: string, args: string[]) => [win32.basename(program), ...args].join(' ');

export class Machine {
  readonly prefix = fs.mkdtempSync(join(tmpdir(), 'zelvik-wine-'));
  /** Windows paths, all with Chinese and a space in them. */
  readonly profile = `C:\\users\\${process.env.USER}`;
  readonly dataDir = `${this.profile}\\AppData\\Roaming\\com.zelvik.desktop`;
  readonly installation = 'C:\\我的 程序\\Zelvik';
  readonly program = `${this.installation}\\zelvik-desktop.exe`;
  readonly serviceFolder = 'C:\\Program Files\\Zelvik\\service';

  readonly env: NodeJS.ProcessEnv = { ...process.env, WINEPREFIX: this.prefix, HOME: this.prefix };
  readonly webView = closing(new WebViewStandIn());

  #lastLog = '';
  #starts = 0;

  private constructor() {}

  /** Boots a new machine and installs Zelvik on it. Both are gone after the clean-up. */
  static async withZelvik(): Promise<Machine> {
    const machine = new Machine();
    onTestFailed(() => console.error(machine.#lastLog));
    await machine.#boot();
    await machine.#install();
    return machine;
  }

  /** Where a path on drive C: lies for the test. */
  host(...path: string[]): string {
    return join(
      this.prefix,
      'drive_c',
      ...win32
        .join(...path)
        .split('\\')
        .slice(1),
    );
  }

  read(...path: string[]): string {
    return fs.readFileSync(this.host(...path), 'utf8');
  }

  write(path: string, content: string) {
    fs.mkdirSync(dirname(this.host(path)), { recursive: true });
    fs.writeFileSync(this.host(path), content);
  }

  has(...path: string[]): boolean {
    return fs.existsSync(this.host(...path));
  }

  /** Copies a file of the test's into a folder of the machine. */
  copyInto(folder: string, file: string) {
    fs.mkdirSync(this.host(folder), { recursive: true });
    fs.copyFileSync(file, this.host(folder, basename(file)));
  }

  /** Starts a Windows program, which may run for as long as it likes, and answers its exit code. */
  async start(program: string, ...args: string[]): Promise<number | null> {
    const { code } = await this.#startedOnce(program, args, async () => {
      // A file rather than a pipe, which the program's own children would hold open after it ends.
      const errors = join(this.prefix, `stderr-${++this.#starts}.txt`);
      const stderr = fs.openSync(errors, 'w');
      const child = spawn('wine', [program, ...args], { env: this.env, stdio: ['ignore', 'ignore', stderr] });
      fs.closeSync(stderr);
      const [code] = (await once(child, 'exit')) as [number | null];
      return { code, stderr: fs.readFileSync(errors, 'utf8') };
    });
    return code;
  }

  /** Runs a Windows program to its end, and answers its exit code. */
  run(program: string, ...args: string[]): Promise<number | null> {
    return within(`wine ${stepOf(program, args)}`, this.start(program, ...args), STEP_MS);
  }

  /** Runs a Windows program that must end well. */
  async mustRun(program: string, ...args: string[]) {
    const code = await this.run(program, ...args);
    if (code !== 0) throw new Error(`wine ${stepOf(program, args)} exited with ${code}`);
  }

  /** Runs a Windows program that starts nothing that outlives it, and answers what it wrote. */
  runToEnd(program: string, ...args: string[]) {
    const ended = this.#startedOnce(program, args, async () => {
      const child = spawn('wine', [program, ...args], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] });
      const text = async (stream: Readable) => Buffer.concat(await stream.toArray()).toString();
      const [stdout, stderr] = [text(child.stdout), text(child.stderr)];
      const [code] = (await once(child, 'close')) as [number | null];
      return { code, stdout: await stdout, stderr: await stderr };
    });
    return within(`wine ${stepOf(program, args)}`, ended, STEP_MS);
  }

  /** Runs `attempt` again while Wine could not start the program, and says so each time. */
  async #startedOnce<Ended extends { stderr: string }>(
    program: string,
    args: string[],
    attempt: () => Promise<Ended>,
  ): Promise<Ended> {
    for (let start = 1; ; start++) {
      const ended = await attempt();
      if (!ended.stderr.includes(START_FAILURE)) return ended;
      const failed = `Wine could not start ${stepOf(program, args)} (${START_FAILURE})`;
      if (start === STARTS) throw new Error(`${failed}, ${STARTS} times`);
      console.warn(`${failed}; starting it again`);
    }
  }

  /** A text or number from the registry, or nothing when it is not there. */
  async registry(key: string, name: string): Promise<string | number | undefined> {
    // Unlike what `reg query` prints, an exported file is Unicode.
    const file = 'C:\\exported.reg';
    if ((await this.run('reg', 'export', key, file, '/y')) !== 0) return undefined;
    const value = new RegExp(`^"${name}"=(.*)`, 'm').exec(fs.readFileSync(this.host(file), 'utf16le'))?.[1];
    if (value === undefined) return undefined;
    return value.startsWith('dword:') ? parseInt(value.slice('dword:'.length), 16) : JSON.parse(value);
  }

  loginItem() {
    return this.registry(`${CURRENT_VERSION}\\Run`, 'Zelvik');
  }

  /** The address of the system proxy while it is on. */
  async systemProxy() {
    if ((await this.registry(PROXY_KEY, 'ProxyEnable')) === 1) return this.registry(PROXY_KEY, 'ProxyServer');
  }

  /** As the program has it done, but without the elevation, which Wine lacks. */
  async installService() {
    await this.mustRun(
      `${this.installation}\\zelvik-service.exe`,
      'install',
      `${this.installation}\\sing-box.exe`,
    );
  }

  async hasService(): Promise<boolean> {
    return (
      (await this.registry('HKLM\\SYSTEM\\CurrentControlSet\\Services\\ZelvikService', 'ImagePath')) !==
      undefined
    );
  }

  /** Whether a program runs whose path ends like that. Every test file has a process list of its own. */
  async runs(pathEnd: string): Promise<boolean> {
    return (await output('ps', ['-e', '-ww', '-o', 'args'])).includes(`\\${pathEnd}`);
  }

  /** Kills the running program, which must be there to kill. */
  async crashZelvik() {
    const code = await this.run('taskkill', '/f', '/im', 'zelvik-desktop.exe');
    if (code !== 0) throw new Error(`taskkill killed no zelvik-desktop.exe: it exited with ${code}`);
  }

  log(): string {
    return this.has(this.dataDir, 'app.log') ? this.read(this.dataDir, 'app.log') : '';
  }

  /**
   * Gives each drive letter ("m:") a new folder of the machine, of the type that Wine is to report for
   * it ("network" for a share, "hd" for a disk), and answers where each folder lies for the test. Wine
   * reads the types as it starts, so the machine starts again: nothing may run on it yet.
   */
  async mapDrives(types: Record<string, string>): Promise<Record<string, string>> {
    const folders: Record<string, string> = {};
    for (const [letter, type] of Object.entries(types)) {
      folders[letter] = join(this.prefix, `drive_${letter[0]}`);
      fs.mkdirSync(folders[letter]);
      fs.symlinkSync(folders[letter], join(this.prefix, 'dosdevices', letter));
      const drives = 'HKLM\\Software\\Wine\\Drives';
      await this.mustRun('reg', 'add', drives, '/v', letter, '/d', type, '/f');
    }
    await within('wineserver --kill', output('wineserver', ['--kill'], this.env), STEP_MS);
    await within('wineserver --wait', output('wineserver', ['--wait'], this.env), STEP_MS);
    await this.#start();
    return folders;
  }

  /** Adds a certificate to the user's trusted roots. */
  async trust(pemFile: string) {
    const { raw, fingerprint } = new X509Certificate(fs.readFileSync(pemFile));
    const CERTIFICATE_PROPERTY = 32;
    const header = Buffer.from(Uint32Array.of(CERTIFICATE_PROPERTY, 1, raw.length).buffer);
    const key = `HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\${fingerprint.replaceAll(':', '')}`;
    const blob = Buffer.concat([header, raw]).toString('hex');
    await this.mustRun('reg', 'add', key, '/v', 'Blob', '/t', 'REG_BINARY', '/d', blob, '/f');
  }

  /** Tells every window that the session ends, as a shutdown does, and then kills what is left. */
  async shutDown() {
    await this.mustRun('wineboot', '--end-session', '--kill');
  }

  async #boot() {
    execFileSync('cp', ['-aT', join(process.env.WINEPREFIX!, 'pristine'), this.prefix]);
    onCleanup(async () => {
      this.#lastLog = this.log();
      await output('wineserver', ['--kill'], this.env).catch(() => {});
      fs.rmSync(this.prefix, { recursive: true, force: true, maxRetries: 10 });
    });
    Object.assign(this.env, await this.webView.listen());
    await this.#start();
  }

  async #start() {
    const server = spawn('wineserver', ['--persistent'], { env: this.env, stdio: 'ignore' });
    const [code] = await within('wineserver --persistent', once(server, 'exit'), STEP_MS);
    if (code !== 0) throw new Error(`wineserver --persistent exited with ${code}`);
    await this.mustRun('wineboot');
  }

  async #install() {
    // The installer takes its folder unquoted, and Wine would quote an argument with a space in it.
    await this.mustRun(installer, '/S', ...`/D=${this.installation}`.split(' '));
    for (const standIn of ['WebView2Loader.dll', 'sing-box.exe']) {
      this.copyInto(this.installation, join(testPrograms, standIn));
    }
  }
}
