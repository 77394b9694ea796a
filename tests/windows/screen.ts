// What Wine shows on the test's display, reached with real mouse and keyboard input.
import { output } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';

/** Wine's own notification area, in which the program's icon is the first. */
const TRAY = 'Wine System Tray';

const xdotool = (...args: string[]) => output('xdotool', args);

/** The X ids of the windows on screen with that title. */
export async function windowsTitled(title: string): Promise<string[]> {
  const ids = await xdotool('search', '--onlyvisible', '--name', `^${title}$`).catch(() => '');
  return ids.split('\n').filter(Boolean);
}

export function windowTitled(title: string): Promise<string> {
  return waitUntil(`the window ${title}`, async () => (await windowsTitled(title))[0]);
}

/** Waits for a window or dialog, presses keys that close it, and waits until it has gone. */
export async function closeWith(title: string, ...keys: string[]) {
  const window = await windowTitled(title);
  await xdotool('windowactivate', '--sync', window, 'key', ...keys);
  await waitUntil(`the window ${title} to close`, async () => !(await windowsTitled(title)).includes(window));
}

export async function typeInto(title: string, text: string) {
  await xdotool('windowactivate', '--sync', await windowTitled(title), 'type', text);
}

export async function resize(window: string, width: number, height: number) {
  await xdotool('windowsize', window, String(width), String(height));
}

export async function minimise(window: string) {
  await xdotool('windowminimize', window);
}

export async function trayIsShown(): Promise<boolean> {
  return (await windowsTitled(TRAY)).length > 0;
}

export async function clickTray(button: 'left' | 'right' = 'left') {
  const tray = await windowTitled(TRAY);
  await xdotool(
    'windowraise',
    tray,
    'mousemove',
    '--window',
    tray,
    '10',
    '10',
    'click',
    button === 'left' ? '1' : '3',
  );
}

/** Opens the tray's menu and clicks its last entry. */
export async function quitFromTray() {
  const programWindows = async () =>
    (await xdotool('search', '--onlyvisible', '--class', 'zelvik-desktop').catch(() => '')).split('\n');
  const before = await programWindows();
  await clickTray('right');
  const menu = await waitUntil('the tray menu', async () =>
    (await programWindows()).find((id) => !before.includes(id)),
  );
  const height = Number(/HEIGHT=(\d+)/.exec(await xdotool('getwindowgeometry', '--shell', menu))![1]);
  await xdotool('mousemove', '--window', menu, '30', String(height - 10), 'click', '1');
}
