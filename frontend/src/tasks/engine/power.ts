// Keeps the computer awake around a run, and has it woken from sleep before one.
import type { Core } from '../../assistant/core';
import { native } from '../../bridge';
import { errorText } from '../../lib/errors';
import { createQueue } from '../../lib/queue';
import { DAY, MINUTE, SECOND } from '../../lib/time';
import { comingRuns, type TaskState } from '../state';
import { isActive } from '../task';

const AWAKE_BEFORE = 3 * MINUTE;
const AWAKE_AFTER = MINUTE;
const WAKE_BEFORE = 90 * SECOND;
/** A nearer time is not asked for, and one already asked for is not taken back. */
const WAKE_TOO_NEAR = 30 * SECOND;
const WAKE_HORIZON = 13 * DAY;
const WAKE_RETRY = 5 * MINUTE;

const mustStayAwake = (state: TaskState, now: number) =>
  (state.tasksReady && state.tasks.some((task) => task.runs.some(isActive))) ||
  comingRuns(state).some((at) => at - now <= AWAKE_BEFORE && now - at <= AWAKE_AFTER);

/** In Unix seconds. */
function wakeTarget(state: TaskState, now: number): number | null {
  const candidates = state.tasksWake
    ? comingRuns(state).map((at) => Math.floor((at - WAKE_BEFORE) / SECOND))
    : [];
  const ahead = (at: number) => at * SECOND - now;
  const armed = state.wake?.ok ? state.wake.at : null;
  if (armed !== null && ahead(armed) > 0 && ahead(armed) <= WAKE_TOO_NEAR && candidates.includes(armed))
    return armed;
  const reachable = candidates.filter((at) => ahead(at) > WAKE_TOO_NEAR && ahead(at) <= WAKE_HORIZON);
  return reachable.length > 0 ? Math.min(...reachable) : null;
}

/** Answers a function that tells the native side a flag, when it has changed. */
function flagSender(send: (on: boolean) => Promise<unknown>) {
  let sent = false;
  return (on: boolean) => {
    if (on !== sent) send(on).catch(() => {});
    sent = on;
  };
}

/** Answers the function to call after any change to the tasks, and now and then as time passes. */
export function createPowerReview(core: Core) {
  const keepAwake = flagSender(native.assistantKeepAwake);
  const reportActive = flagSender(native.assistantTasksActive);
  const inOrder = createQueue();
  let lastAsked = 0;

  async function arm(forced: boolean) {
    const { wake } = core.get();
    const at = wakeTarget(core.get(), Date.now());
    const retryDue = wake?.ok === false && Date.now() - lastAsked >= WAKE_RETRY;
    if (!forced && !retryDue && wake?.at === at) return;
    lastAsked = Date.now();
    const answer = await native
      .assistantWakeAt(at)
      .catch((error) => ({ ok: false, how: 'none', reason: errorText(error) }));
    core.patch({ wake: { ...answer, at } });
  }

  return function reviewPower(forced = false): Promise<void> {
    keepAwake(mustStayAwake(core.get(), Date.now()));
    reportActive(comingRuns(core.get()).length > 0);
    return inOrder(() => arm(forced));
  };
}

export type PowerReview = ReturnType<typeof createPowerReview>;
