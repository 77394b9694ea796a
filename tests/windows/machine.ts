// A throw-away Windows machine: a Wine prefix of its own, with the stand-in for WebView2.
import { execFileSync, spawn } from 'node:child_process';
import { X509Certificate } from 'node:crypto';
import { once } from 'node:events';
import fs from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, win32 } from 'node:path';
import { onTestFailed } from 'vitest';
import { closing, onCleanup } from '../harness/cleanup.ts';
import { output, projectRoot } from '../harness/system.ts';
import { WebViewStandIn } from '../stand-ins/windows/webview.ts';

export const testPrograms = join(projectRoot, 'build/windows/tests');
export const installer = join(testPrograms, 'Zelvik-setup.exe');

const CURRENT_VERSION = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion';
export const PROXY_KEY = `${CURRENT_VERSION}\\Internet Settings`;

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

  /** Runs a Windows program, and answers its exit code. */
  async run(program: string, ...args: string[]): Promise<number | null> {
    const [code] = await once(spawn('wine', [program, ...args], { env: this.env, stdio: 'ignore' }), 'exit');
    return code as number | null;
  }

  /** Runs a Windows program that starts nothing that outlives it, and answers what it wrote. */
  async runToEnd(program: string, ...args: string[]) {
    const child = spawn('wine', [program, ...args], { env: this.env, stdio: ['ignore', 'pipe', 'pipe'] });
    const [stdout, stderr] = [child.stdout, child.stderr].map(async (stream) =>
      Buffer.concat(await stream.toArray()).toString(),
    );
    const [code] = await once(child, 'close');
    return { code: code as number | null, stdout: await stdout, stderr: await stderr };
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
    const code = await this.run(
      `${this.installation}\\zelvik-service.exe`,
      'install',
      `${this.installation}\\sing-box.exe`,
    );
    if (code !== 0) throw new Error(`Installing the service exited with ${code}`);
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

  async crashZelvik() {
    await this.run('taskkill', '/f', '/im', 'zelvik-desktop.exe');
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
      await output('wine', ['reg', 'add', drives, '/v', letter, '/d', type, '/f'], this.env);
    }
    await output('wineserver', ['--kill'], this.env);
    await output('wineserver', ['--wait'], this.env);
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
    await output('wine', ['reg', 'add', key, '/v', 'Blob', '/t', 'REG_BINARY', '/d', blob, '/f'], this.env);
  }

  /** Tells every window that the session ends, as a shutdown does, and then kills what is left. */
  async shutDown() {
    await this.run('wineboot', '--end-session', '--kill');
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
    await once(spawn('wineserver', ['--persistent'], { env: this.env, stdio: 'ignore' }), 'exit');
    await this.run('wineboot');
  }

  async #install() {
    // The installer takes its folder unquoted, and Wine would quote an argument with a space in it.
    const code = await this.run(installer, '/S', ...`/D=${this.installation}`.split(' '));
    if (code !== 0) throw new Error(`The installer exited with ${code}`);
    for (const standIn of ['WebView2Loader.dll', 'sing-box.exe']) {
      this.copyInto(this.installation, join(testPrograms, standIn));
    }
  }
}
