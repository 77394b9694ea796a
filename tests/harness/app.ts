// The real zelvik-desktop, started in a throw-away home and driven through its windows.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { onCleanup } from './cleanup.ts';
import { Home } from './home.ts';
import { Page } from './page.ts';
import { freePort, output } from './system.ts';
import { Tray } from './tray.ts';
import { waitUntil } from './wait.ts';
import { WebDriver } from './webdriver.ts';

/** Every program that has not been cleaned up yet, so that a failed test can keep their traces. */
export const launched = new Set<App>();

export class App {
  readonly home: Home;
  readonly pid: number;
  readonly startedAt = Date.now();
  readonly tray: Tray;
  /** The exit code, or null when a signal ended it. */
  readonly exited: Promise<number | null>;
  /** The main window. */
  page!: Page;

  #process: ChildProcess;
  #inspector: string;
  #driver?: WebDriver;
  #console = '';

  private constructor(home: Home, inspector: string, start: () => ChildProcess) {
    const process = start();
    this.home = home;
    this.#inspector = inspector;
    this.pid = process.pid!;
    this.tray = new Tray(this.pid);
    this.exited = once(process, 'exit').then(([code]) => code as number | null);
    this.#process = process;
    for (const stream of [process.stdout, process.stderr])
      stream!.on('data', (text) => (this.#console += text));
  }

  /** Resolves when the main window's page has drawn. The program is ended at the clean-up. */
  static async launch(home = new Home(), args: string[] = []): Promise<App> {
    const app = await App.start(home, home.program, args);
    // The tray is the last thing that the start sets up; a session made sooner would find no window.
    await waitUntil('the tray menu', async () => (await app.tray.entries()).length);
    await app.attach();
    app.page = await app.window('main');
    return app;
  }

  /** Only starts a program, for a benchmark that must not disturb it. */
  static async start(home: Home, program: string, args: string[] = []): Promise<App> {
    const inspector = `127.0.0.1:${await freePort()}`;
    const env = { ...home.env, ZELVIK_AUTOMATION: '1', WEBKIT_INSPECTOR_SERVER: inspector };
    const app = new App(home, inspector, () => spawn(program, args, { env, cwd: home.path }));
    launched.add(app);
    onCleanup(() => app.#cleanUp());
    return app;
  }

  /** Starts the WebDriver session; `page` is then the first window's. */
  async attach() {
    this.#driver = await WebDriver.attach(this.#inspector);
    this.page = new Page(this.#driver, (await this.#driver.windows())[0]!);
  }

  /** Waits for the window with that label, such as "session-abc". */
  window(label: string): Promise<Page> {
    const drawnLabel = () => document.querySelector('#root > *') && window.__ZELVIK__.window.label;
    return waitUntil(`the window ${label}`, async () => {
      for (const handle of await this.#driver!.windows()) {
        const page = new Page(this.#driver!, handle);
        if ((await page.evaluate(drawnLabel)) === label) return page;
      }
    });
  }

  /** The titles of the windows and dialogs that are on screen, by X window id. */
  async shownWindows(): Promise<Map<string, string>> {
    const search = ['search', '--all', '--onlyvisible', '--pid', String(this.pid), '--class', '.'];
    const ids = (await output('xdotool', search).catch(() => '')).split('\n').filter(Boolean);
    const titled = async (id: string) => [id, await output('xdotool', ['getwindowname', id])] as const;
    return new Map(await Promise.all(ids.map(titled)));
  }

  /** Gives the focus to the window or native dialog with that title, then runs xdotool's `keys`. */
  async pressInWindow(title: string, ...keys: string[]) {
    await output('xdotool', ['windowactivate', '--sync', await this.#shownWindow(title), ...keys]);
  }

  #shownWindow(title: string): Promise<string> {
    return waitUntil(`the window ${title}`, async () => this.#lastShown(title, await this.shownWindows()));
  }

  #lastShown(title: string, windows: Map<string, string>): string | undefined {
    return [...windows].findLast(([, shown]) => shown === title)?.[0];
  }

  /** Chooses a file or folder, whose path is plain ASCII, in the native dialog with that title. */
  async chooseInDialog(title: string, path: string) {
    // Typed in front of a mark, since completion at the end of the box would race with the keys.
    await this.pressInWindow(title, 'key', 'ctrl+l', 'numbersign', 'Home', 'type', path);
    await output('xdotool', ['key', 'Delete']);
    // Its button works only once it has looked the path up. Unlike Return, a late Alt+O does no harm.
    await waitUntil(`the dialog ${title} to close`, async () => {
      const open = [...(await this.shownWindows()).values()].includes(title);
      if (open) await output('xdotool', ['key', 'alt+o', 'sleep', '0.2']);
      return !open;
    });
  }

  /** As the window's close button does, once the window is shown. */
  async closeWindow(title = 'Zelvik') {
    await this.#shownWindow(title);
    // Under load a window has now and then stayed after its close key, with nothing in the program's
    // log; the key is pressed again while the window stays.
    await waitUntil(`the window ${title} to close`, async () => {
      const id = this.#lastShown(title, await this.shownWindows());
      if (id) await output('xdotool', ['windowactivate', '--sync', id, 'key', 'alt+F4', 'sleep', '1']);
      return !id;
    });
  }

  /** Starts the program again, as a shortcut would, and answers that process's exit code. */
  async startAgain(...args: string[]): Promise<number | null> {
    const [code] = await once(
      spawn(this.home.program, args, { env: this.home.env, stdio: 'ignore' }),
      'exit',
    );
    return code as number | null;
  }

  log(): string {
    return this.home.readData('app.log');
  }

  /** Ends the program as the end of the user's session does: the exit sequence runs. */
  quit(): Promise<number | null> {
    return this.#end('SIGTERM');
  }

  kill(): Promise<number | null> {
    return this.#end('SIGKILL');
  }

  async saveTraces(folder: string) {
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'app.log'), this.log());
    writeFileSync(join(folder, 'console.txt'), this.#console);
    await this.page?.screenshot(join(folder, 'main.png')).catch(() => {});
  }

  /** A crash, a sanitizer's report or a skill that the agent passed over fails the test, even one that noticed nothing. */
  async #cleanUp() {
    await this.quit();
    launched.delete(this);
    const crashed = ![null, 'SIGKILL', 'SIGTERM'].includes(this.#process.signalCode);
    if (crashed || /Sanitizer|runtime error:/.test(this.#console)) {
      throw new Error(`The program broke down (${this.#process.signalCode}):\n${this.#console}`);
    }
    const refused = /failed to load skill .*/.exec(this.log());
    if (refused) throw new Error(`The agent passed over a skill that the program made: ${refused[0]}`);
  }

  async #end(signal: NodeJS.Signals): Promise<number | null> {
    this.#process.kill(signal);
    const code = await this.exited;
    this.#driver?.close();
    return code;
  }
}
