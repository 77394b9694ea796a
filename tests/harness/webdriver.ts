// The few WebDriver calls that we need, against a program that is already running.
import { spawn, type ChildProcess } from 'node:child_process';
import { freePort } from './system.ts';
import { waitUntil } from './wait.ts';

const SCRIPT_LIMIT_MS = 170_000;
/** For all but scripts, which may await a slow command. A driver that hangs then fails one step by name. */
const REQUEST_LIMIT_MS = 40_000;

async function request<Value>(method: string, url: string, body?: object): Promise<Value> {
  const signal = url.endsWith('/execute/async') ? null : AbortSignal.timeout(REQUEST_LIMIT_MS);
  const reply = await fetch(url, { method, body: body && JSON.stringify(body), signal }).catch((cause) => {
    throw new Error(`WebDriver did not answer ${url}`, { cause });
  });
  const { value } = (await reply.json()) as { value: Value & { error: string; message: string } };
  if (!reply.ok) throw new Error(`WebDriver: ${value.error}: ${value.message}`);
  return value;
}

export class WebDriver {
  #process: ChildProcess;
  #session: string;
  #currentWindow = '';
  /** A session takes one command at a time. */
  #queue: Promise<unknown> = Promise.resolve();

  private constructor(process: ChildProcess, session: string) {
    this.#process = process;
    this.#session = session;
  }

  /** `target` is the address that the program was given as WEBKIT_INSPECTOR_SERVER. */
  static async attach(target: string): Promise<WebDriver> {
    const port = await freePort();
    const process = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${target}`], { stdio: 'ignore' });
    const sessions = `http://127.0.0.1:${port}/session`;
    const capabilities = { alwaysMatch: { timeouts: { script: SCRIPT_LIMIT_MS } } };
    const { sessionId } = await waitUntil('a WebDriver session', () =>
      request<{ sessionId: string }>('POST', sessions, { capabilities }),
    );
    return new WebDriver(process, `${sessions}/${sessionId}`);
  }

  windows(): Promise<string[]> {
    return this.#inTurn(() => request('GET', `${this.#session}/window/handles`));
  }

  /** Sends a command to one window; with a body it is a POST. */
  send<Value>(window: string, path: string, body?: object): Promise<Value> {
    return this.#inTurn(async () => {
      if (this.#currentWindow !== window)
        await request('POST', `${this.#session}/window`, { handle: window });
      this.#currentWindow = window;
      return request(body ? 'POST' : 'GET', `${this.#session}/${path}`, body);
    });
  }

  close() {
    this.#process.kill('SIGKILL');
  }

  #inTurn<Value>(command: () => Promise<Value>): Promise<Value> {
    const result = this.#queue.then(command);
    this.#queue = result.catch(() => {});
    return result;
  }
}
