// One run of the installed zelvik-desktop.exe.
import { waitUntil } from '../harness/wait.ts';
import type { StandInPage, StandInRuntime } from '../stand-ins/windows/webview.ts';
import type { Machine } from './machine.ts';

export interface Running {
  runtime: StandInRuntime;
  /** The main window's. */
  page: StandInPage;
}

/** Waits for the program that `start` brings up, however it does that. */
export async function started(machine: Machine, start: () => unknown): Promise<Running> {
  const earlier = machine.webView.runtimes.length;
  await start();
  const runtime = await waitUntil('the program', () => machine.webView.runtimes[earlier]);
  return { runtime, page: await pageOf(runtime, 'main') };
}

export async function launch(machine: Machine, ...args: string[]) {
  let exited!: Promise<number | null>;
  const running = await started(machine, () => void (exited = machine.start(machine.program, ...args)));
  return { ...running, exited };
}

export function pageOf(runtime: StandInRuntime, label: string): Promise<StandInPage> {
  return waitUntil(`the page ${label}`, () =>
    runtime.pages.find((page) => page.label === label && !page.state.Close),
  );
}
