// The test's half of the stand-in WebView2Loader.dll. A page here has no document, but it runs the
// program's real start script, so commands and events go through the real bridge.
import { once } from 'node:events';
import { createServer, type AddressInfo, type Socket } from 'node:net';
import { createInterface } from 'node:readline';
import { runInNewContext } from 'node:vm';
import type { Shell } from '../../../frontend/src/bridge/shell.ts';
import { within } from '../../harness/wait.ts';

/** What the environment's options answer, as WebView2 reads them; null when none were given. */
export interface RuntimeOptions {
  additionalBrowserArguments: string | null;
  language: string | null;
  targetCompatibleBrowserVersion: string | null;
  allowSingleSignOnUsingOSPrimaryAccount: boolean;
}

/** What the program asked for when it started the runtime. */
export interface RuntimeStart {
  dataFolder: string;
  commandLine: string;
  options: RuntimeOptions | null;
}

export interface Asset {
  status: number;
  headers: string;
  body: Buffer;
}

type Outcome = Record<string, unknown>;
type Raise = (event: string, fields: object) => Promise<Outcome>;

type Line =
  | RuntimeStart
  | { violation: string }
  | { id: number; outcome: Outcome }
  | { page: number; call: string; value: unknown };

export class StandInPage {
  /** The latest value of each call that the program has made on the view, its controller or settings. */
  readonly state: Record<string, unknown> = {};
  /** How often the page has been loaded. */
  loads = 0;
  /** Raises one of WebView2's events, and answers what the program set on it. */
  readonly raise: Raise;

  #window = new EventTarget() as EventTarget & { __ZELVIK__?: Shell };
  #webview = new EventTarget();

  constructor(raise: Raise) {
    this.raise = raise;
  }

  get label(): string | undefined {
    return this.#window.__ZELVIK__?.window.label;
  }

  get shell(): Shell {
    return this.#window.__ZELVIK__!;
  }

  get url(): string {
    return this.state.Navigate as string;
  }

  /** Calls a native command as the page would. Rejects with an Error of the command's text. */
  async invoke<Answer = null>(command: string, args: object = {}): Promise<Answer> {
    const answer = await within(
      `the page's call ${command}`,
      this.shell.invoke(command, args).catch((text) => Promise.reject(new Error(text))),
    );
    return structuredClone(answer) as Answer;
  }

  /** Starts collecting an event. The answered function gives its payloads so far. */
  async record<Payload>(event: string): Promise<() => Payload[]> {
    const payloads: Payload[] = [];
    await this.shell.listen(event, (payload) => payloads.push(structuredClone(payload) as Payload));
    return () => payloads;
  }

  async fetch(path: string): Promise<Asset> {
    const response = await this.raise('WebResourceRequested', { uri: new URL(path, this.url).href });
    return { ...response, body: Buffer.from(response.body as string, 'base64') } as Asset;
  }

  dropFiles(paths: string[]) {
    const dataTransfer = { types: ['Files'], files: paths.map((path) => ({ path })) };
    this.#window.dispatchEvent(Object.assign(new Event('drop'), { dataTransfer }));
  }

  hear(call: string, value: unknown) {
    if (call === 'PostMessage') {
      this.#webview.dispatchEvent(new MessageEvent('message', { data: value }));
      return;
    }
    this.state[call] = value;
    if (call === 'Navigate' || call === 'Reload') this.#load();
  }

  #load() {
    const post = (text: string, files: { path: string }[] = []) =>
      void this.raise('WebMessageReceived', { uri: this.url, text, files: files.map(({ path }) => path) });
    const webview = Object.assign(new EventTarget(), {
      postMessage: post,
      postMessageWithAdditionalObjects: post,
    });
    const window = new EventTarget();
    Object.assign(window, { top: window, chrome: { webview } });
    runInNewContext(String(this.state.AddScript ?? ''), { window, location: new URL(this.url) });
    this.#window = window;
    this.#webview = webview;
    this.loads += 1;
  }
}

/** One run of the program, from the moment it starts the runtime. */
export class StandInRuntime {
  /** The program's latest start of the runtime; it starts it again when the browser process exits. */
  start?: RuntimeStart;
  /** How often it has started the runtime. */
  starts = 0;
  readonly pages: StandInPage[] = [];
  /** The program's process has ended. */
  ended = false;

  readonly #socket: Socket;
  readonly #violations: string[];
  readonly #awaited: ((outcome: Outcome) => void)[] = [];

  constructor(socket: Socket, violations: string[]) {
    this.#socket = socket.setNoDelay().on('close', () => (this.ended = true));
    this.#violations = violations;
    createInterface(socket)
      .on('line', (line) => this.#hear(JSON.parse(line)))
      .on('error', () => {}); // A process that ends resets its connections.
  }

  #hear(line: Line) {
    if ('violation' in line) this.#violations.push(line.violation);
    else if ('outcome' in line) this.#awaited[line.id]!(line.outcome);
    else if ('call' in line) this.#page(line.page).hear(line.call, line.value);
    else {
      this.start = line;
      this.starts += 1;
    }
  }

  #page(page: number): StandInPage {
    const raise: Raise = (event, fields) =>
      new Promise((resolve) => {
        const id = this.#awaited.push(resolve) - 1;
        this.#socket.write(`${JSON.stringify({ id, page, event, ...fields })}\n`);
      });
    return (this.pages[page] ??= new StandInPage(raise));
  }
}

export class WebViewStandIn {
  readonly runtimes: StandInRuntime[] = [];
  readonly #violations: string[] = [];
  readonly #server = createServer((socket) =>
    this.runtimes.push(new StandInRuntime(socket, this.#violations)),
  );

  /** Answers the variable through which the DLL finds this half. */
  async listen(): Promise<NodeJS.ProcessEnv> {
    await once(this.#server.listen(0, '127.0.0.1'), 'listening');
    return { ZELVIK_STAND_IN_WEBVIEW: String((this.#server.address() as AddressInfo).port) };
  }

  /** Fails when the program has misused WebView2. */
  close() {
    this.#server.close();
    if (this.#violations.length > 0) throw new Error(`WebView2 was misused:\n${this.#violations.join('\n')}`);
  }
}
