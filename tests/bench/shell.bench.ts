// The signed-in workspace, with its agent, against an empty window in the same web view.
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { App } from '../harness/app.ts';
import { assistantHome } from '../harness/assistant.ts';
import { buildFolder } from '../harness/system.ts';
import { waitUntil } from '../harness/wait.ts';
import { residentMegabytes, windowProcesses } from './processes.ts';
import { medianOfTurns, type Row } from './row.ts';

/** How long a program is left alone before it is looked at. */
const STARTED_MS = 2500;
const IDLE_MS = 12_000;
const ROUND_TRIPS = 3000;

type Side = 'ours' | 'baseline';

/** One program runs at a time: two would share the web view's libraries, and each seem smaller. */
async function compare(rounds: number, figureOf: (app: App, side: Side) => Promise<number>) {
  const { home } = await assistantHome();
  const programs = { ours: home.program, baseline: join(buildFolder, 'tests/empty-window') };
  const measure = async (side: Side) => {
    const app = await App.start(home, programs[side]);
    await sleep(STARTED_MS);
    return figureOf(app, side).finally(() => app.quit());
  };
  return medianOfTurns(rounds, { ours: () => measure('ours'), baseline: () => measure('baseline') });
}

/**
 * Until the window shows what it is for: the workspace's mark (its sidebar, connection pill and
 * composer are in the document) once a frame has been painted, or the empty window's first paint.
 */
async function millisecondsToDrawn(app: App, side: Side) {
  await app.attach();
  const drawnAt = (mark: string | null) => {
    const [painted] = performance.getEntriesByName('first-contentful-paint');
    const [shown] = mark === null ? [painted] : performance.getEntriesByName(mark);
    return painted && shown && performance.timeOrigin + Math.max(painted.startTime, shown.startTime);
  };
  const mark = side === 'ours' ? 'workspace-shown' : null;
  return (await waitUntil('the window drawn', () => app.page.evaluate(drawnAt, mark))) - app.startedAt;
}

async function idleMegabytes(app: App) {
  await sleep(IDLE_MS);
  return residentMegabytes(windowProcesses(app.pid));
}

async function roundTripMilliseconds(app: App, side: Side) {
  await app.attach();
  return app.page.evaluate(
    async (side, count) => {
      const transport = Reflect.get(window, '__zelvikTransport');
      const echo = () => new Promise((resolve) => ((transport.receive = resolve), transport.post('1')));
      const call = side === 'ours' ? () => window.__ZELVIK__.invoke('get_status') : echo;
      const start = performance.now();
      for (let done = 0; done < count; done++) await call();
      return (performance.now() - start) / count;
    },
    side,
    ROUND_TRIPS,
  );
}

export const rows: Row[] = [
  { name: 'start', unit: 'ms', limit: 1.3, measure: () => compare(7, millisecondsToDrawn) },
  { name: 'memory', unit: 'MB', limit: 1.2, measure: () => compare(5, idleMegabytes) },
  { name: 'bridge', unit: 'ms', limit: 2, measure: () => compare(5, roundTripMilliseconds) },
];
