// One window's page, driven with real input events. Every action first waits for its target.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import type { CommandName } from '../../frontend/src/bridge/contract.ts';
import { locate, type Target } from './locate.ts';
import { projectRoot } from './system.ts';
import { waitUntil } from './wait.ts';
import type { WebDriver } from './webdriver.ts';

const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';
const REPAINTING_MS = 5000;
const KEYS: Record<string, string> = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE006',
  Shift: '\uE008',
  Control: '\uE009',
  Escape: '\uE00C',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};

type ElementReference = Record<typeof ELEMENT_KEY, string>;

export class Page {
  #driver: WebDriver;
  #window: string;

  constructor(driver: WebDriver, window: string) {
    this.#driver = driver;
    this.#window = window;
  }

  /** Runs a function, which sees only its arguments, in the page. Its failure becomes an Error. */
  async evaluate<Args extends unknown[], Result>(
    run: (...args: Args) => Result,
    ...args: Args
  ): Promise<Awaited<Result>> {
    const script = `const done = [...arguments].at(-1);
      (async () => (${run})(...[...arguments].slice(0, -1)))()
        .then((value) => done({ value }), (error) => done({ error: String(error) }));`;
    const outcome = await this.#send<{ value: Awaited<Result>; error?: string }>('execute/async', {
      script,
      args,
    });
    if (outcome.error !== undefined) throw new Error(outcome.error);
    return outcome.value;
  }

  /** Calls a native command as the page would. Rejects with an Error of the command's text. */
  async invoke<Answer = null>(command: CommandName, args: object = {}): Promise<Answer> {
    const call = async (command: string, args: string) =>
      JSON.stringify(await window.__ZELVIK__.invoke(command, JSON.parse(args)));
    return JSON.parse(await this.evaluate(call, command, JSON.stringify(args)));
  }

  /**
   * Hands this page an event as if the native side had sent it, for what a test cannot make happen
   * there (a file dropped from another program). A page itself may not send such events.
   */
  async deliver(event: string, payload: unknown = null) {
    await this.evaluate(
      (event, payload) => Reflect.get(window, '__zelvikTransport').receive([['event', event, payload]]),
      event,
      payload,
    );
  }

  /** Starts collecting an event. The answered function gives its payloads so far. */
  async record<Payload>(event: string): Promise<() => Promise<Payload[]>> {
    const key = `recorded ${crypto.randomUUID()}`;
    await this.evaluate(
      async (event, key) => {
        const payloads: unknown[] = [];
        Reflect.set(window, key, payloads);
        await window.__ZELVIK__.listen(event, (payload) => payloads.push(payload));
      },
      event,
      key,
    );
    return () => this.evaluate((key) => Reflect.get(window, key) as Payload[], key);
  }

  /** All the text that the page shows. */
  text(): Promise<string> {
    return this.evaluate(() => document.body.innerText);
  }

  async shows(text: string | RegExp): Promise<boolean> {
    const shown = await this.text();
    return typeof text === 'string' ? shown.includes(text) : text.test(shown);
  }

  async waitForText(text: string | RegExp) {
    await waitUntil(`the text ${text}`, () => this.shows(text)).catch(async (error: Error) => {
      throw new Error(`${error.message}. The page ends with:\n${await this.#lastWords()}`, { cause: error });
    });
  }

  async waitForNoText(text: string | RegExp) {
    await waitUntil(`the text ${text} to go`, async () => !(await this.shows(text)));
  }

  async has(target: Target): Promise<boolean> {
    return (await this.#find(target)) !== null;
  }

  async waitFor(target: Target) {
    await this.#act(target, async () => {});
  }

  /** Moves the pointer there first, which brings out controls that appear on hover. */
  async click(target: Target) {
    await this.#act(target, async (element) => {
      await this.#point(element);
      await this.#send(`element/${element[ELEMENT_KEY]}/click`, {});
    });
  }

  async hover(target: Target) {
    await this.#act(target, (element) => this.#point(element));
  }

  /** Replaces the text of an input, as pasting would. */
  async fill(target: Target, text: string) {
    const replace = (input: HTMLInputElement, text: string) => {
      input.focus();
      input.select();
      document.execCommand(text ? 'insertText' : 'delete', false, text);
    };
    await this.#act(target, (element) => this.evaluate(replace, element as never, text));
  }

  /** Picks the option with that value in a drop-down list. */
  async choose(target: Target, value: string) {
    const pick = (list: HTMLSelectElement, value: string) => {
      list.value = value;
      if (list.value !== value) throw new Error(`no option ${value}`);
      list.dispatchEvent(new Event('change', { bubbles: true }));
    };
    await this.#act(target, (element) => this.evaluate(pick, element as never, value));
  }

  async valueOf(target: Target): Promise<string> {
    const read = (input: HTMLInputElement) => input.value;
    return this.#act(target, (element) => this.evaluate(read, element as never));
  }

  /** Presses keys one after another: `press('Control+k', 'a', 'Enter')`. */
  async press(...chords: string[]) {
    const actions = chords.flatMap((chord) => {
      const keys = chord.split(/\+(?=.)/).map((key) => KEYS[key] ?? key);
      return [
        ...keys.map((value) => ({ type: 'keyDown', value })),
        ...keys.toReversed().map((value) => ({ type: 'keyUp', value })),
      ];
    });
    await this.#send('actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  async resize(width: number, height: number) {
    await this.#send('window/rect', { width, height });
  }

  /** Saves a PNG; a relative path lies in build/screenshots/. */
  async screenshot(path: string) {
    const file = resolve(projectRoot, 'build/screenshots', path);
    mkdirSync(dirname(file), { recursive: true });
    // WebKit takes the picture at the next repaint, and a page on which nothing moves has none.
    await this.evaluate((ms) => void document.body.animate({ opacity: [1, 0.999] }, ms), REPAINTING_MS);
    writeFileSync(file, await this.#send<string>('screenshot'), 'base64');
  }

  /** Saves NAME-860x600.png and NAME-1120x760.png, the smallest window that a screen must fit and the
   * usual one, in which the window is left. `prepare` runs after each resize. */
  async screenshotAtSizes(name: string, prepare?: () => Promise<unknown>) {
    for (const [width, height] of [
      [860, 600],
      [1120, 760],
    ] as const) {
      await this.resize(width, height);
      await prepare?.();
      // A transition moves only as the window repaints, which the first picture sets going.
      await this.screenshot(`${name}-${width}x${height}.png`);
      await this.screenshot(`${name}-${width}x${height}.png`);
    }
  }

  /** The end of the page's text and what its text boxes hold, for the message of a failed wait. */
  #lastWords(): Promise<string> {
    const read = () => {
      const boxes = [
        ...document.querySelectorAll<HTMLTextAreaElement>('textarea, input:not([type=password])'),
      ];
      const held = boxes.map((box) => `[${box.getAttribute('aria-label') ?? box.tagName}: ${box.value}]`);
      const text = document.body.innerText.replace(/\s*\n\s*/g, '\n').trim();
      return [text.slice(-600), ...held].join('\n');
    };
    return this.evaluate(read).catch((error: unknown) => `(unreadable: ${String(error)})`);
  }

  #send<Value>(path: string, body?: object): Promise<Value> {
    return this.#driver.send(this.#window, path, body);
  }

  #find(target: Target): Promise<ElementReference | null> {
    return this.#send('execute/sync', { script: `return (${locate})(arguments[0])`, args: [target] });
  }

  /** Tries again when the element was redrawn or covered between finding it and acting on it. */
  async #act<Result>(
    target: Target,
    action: (element: ElementReference) => Promise<Result>,
  ): Promise<Result> {
    const { result } = await waitUntil(JSON.stringify(target), async () => {
      const element = await this.#find(target);
      return element && { result: await action(element) };
    });
    return result;
  }

  async #point(element: ElementReference) {
    await this.evaluate((shown: Element) => shown.scrollIntoView({ block: 'nearest' }), element as never);
    const actions = [{ type: 'pointerMove', duration: 0, origin: element, x: 0, y: 0 }];
    await this.#send('actions', { actions: [{ type: 'pointer', id: 'mouse', actions }] });
  }
}
