// What must hold before a phone's request can be carried out.
import type { Core } from '../../assistant/core';
import { threadSummary } from '../../assistant/selectors';
import { until } from '../../lib/store';

const READY_TIMEOUT_MS = 60_000;

/** Starts an agent that has stopped, since nobody may be at the computer to do it. */
export async function untilReady(core: Core) {
  if (core.get().phase === 'stopped') void core.init();
  await until(core, ({ phase }) => phase === 'ready' || phase === 'setup', READY_TIMEOUT_MS);
  const { phase } = core.get();
  if (phase === 'setup') throw new Error('电脑上的助手还没设置好');
  if (phase !== 'ready') throw new Error('电脑上的助手一直没准备好');
}

export function requireKnownThread(core: Core, thread: string) {
  const known = threadSummary(core.get(), thread) || core.thread(thread).loaded;
  if (!known) throw new Error('这个会话在电脑上已经不在了');
}
