// The program's tray menu, read and clicked over the session bus as a desktop's panel would.
import { output } from './system.ts';
import { waitUntil } from './wait.ts';

const MENU_PATH = '/org/ayatana/NotificationItem/main/Menu';

export interface TrayEntry {
  text: string;
  enabled: boolean;
  checked: boolean;
}

function call(destination: string, path: string, method: string, ...args: string[]): Promise<string> {
  return output('gdbus', ['call', '--session', '-d', destination, '-o', path, '-m', method, '--', ...args]);
}

const askBus = (method: string, ...args: string[]) =>
  call('org.freedesktop.DBus', '/', `org.freedesktop.DBus.${method}`, ...args);

async function busNameOf(pid: number): Promise<string | undefined> {
  for (const name of (await askBus('ListNames')).match(/:\d+\.\d+/g) ?? []) {
    const owner = await askBus('GetConnectionUnixProcessID', name).catch(() => '');
    if (owner === `(uint32 ${pid},)`) return name;
  }
}

export class Tray {
  #pid: number;
  #busName?: string;

  constructor(pid: number) {
    this.#pid = pid;
  }

  /** Without the separators. */
  async entries(): Promise<TrayEntry[]> {
    return [...(await this.#layout()).values()];
  }

  async click(text: string) {
    await waitUntil(`the tray entry ${text}`, async () => {
      const [id] =
        [...(await this.#layout())].find(([, entry]) => entry.text === text && entry.enabled) ?? [];
      return id && this.#callMenu('Event', id, 'clicked', '<0>', '0');
    });
  }

  async #layout(): Promise<Map<string, TrayEntry>> {
    const layout = await this.#callMenu('GetLayout', '0', '-1', '[]');
    const entries = new Map<string, TrayEntry>();
    for (const [, id, properties] of layout.matchAll(/<\((\d+), \{(.*?)\}/g)) {
      const text = /'label': <'(.*?)'>/.exec(properties!)?.[1];
      if (text === undefined || properties!.includes("<'separator'>")) continue;
      entries.set(id!, {
        text,
        enabled: !properties!.includes("'enabled': <false>"),
        checked: properties!.includes("'toggle-state': <1>"),
      });
    }
    return entries;
  }

  async #callMenu(method: string, ...args: string[]): Promise<string> {
    this.#busName ??= await waitUntil('the program on the session bus', () => busNameOf(this.#pid));
    // As the window is made, GTK connects to the bus for a moment and leaves again, so a name that
    // fails is looked up afresh.
    return call(this.#busName, MENU_PATH, `com.canonical.dbusmenu.${method}`, ...args).catch((error) => {
      this.#busName = undefined;
      throw error;
    });
  }
}
