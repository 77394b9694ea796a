import { spawn } from 'node:child_process';
import { onCleanup } from './cleanup.ts';
import { waitUntil } from './wait.ts';

/** Watches the session bus. The answered function lists the desktop notifications so far, as "title: body". */
export async function recordNotifications(): Promise<() => string[]> {
  const monitor = spawn('dbus-monitor', [
    '--session',
    "interface='org.freedesktop.Notifications',member='Notify'",
  ]);
  onCleanup(() => void monitor.kill());
  let heard = '';
  monitor.stdout.setEncoding('utf8').on('data', (text) => (heard += text));
  // A connection loses its name on becoming a monitor.
  await waitUntil('the bus monitor', () => heard.includes('member=NameLost'));

  const titleAndBody = /string "(.*)"\n\s*string "(.*)"\n\s*array/g;
  return () => [...heard.matchAll(titleAndBody)].map(([, title, body]) => `${title}: ${body}`);
}
