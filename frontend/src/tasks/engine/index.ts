// The scheduled-task engine: it runs in the main window from sign-in to sign-out.
import type { Core } from '../../assistant/core';
import { events } from '../../bridge';
import { onAttentionChange } from '../../lib/attention';
import { errorText } from '../../lib/errors';
import { MINUTE, SECOND } from '../../lib/time';
import { showToast } from '../../lib/toast';
import { createCardOperations } from '../cards';
import { nextRun } from '../schedule';
import { comingRuns, type CardLogInternals, type TaskOperations } from '../state';
import { isActive, isUnseen, type Task } from '../task';
import { createEditing } from './editing';
import { createLedger } from './ledger';
import { createPowerReview } from './power';
import { createResults } from './results';
import { createRuns } from './runs';
import { createScheduler } from './scheduler';

const TICK_INTERVAL = 20 * SECOND;
const LOAD_RETRY = MINUTE;

/** No run outlives the program that started it. */
const afterRestart = (task: Task, now: number): Task => ({
  ...task,
  nextRunAt: task.nextRunAt ?? (task.enabled ? nextRun(task.schedule, now) : null),
  runs: task.runs.map((run) =>
    isActive(run)
      ? { ...run, status: 'stopped', endedAt: now, note: run.note ?? 'Zelvik 退出时还没做完' }
      : run,
  ),
});

export function createTasks(core: Core): TaskOperations & CardLogInternals {
  const ledger = createLedger(core);
  const reviewPower = createPowerReview(core);
  const runs = createRuns(core, ledger, reviewPower);
  const scheduler = createScheduler(core, ledger, runs);

  let timer: ReturnType<typeof setTimeout> | undefined;
  let lastTick = 0;
  /** Counts sign-outs, so that a load which one has overtaken can tell. */
  let generation = 0;

  function tick() {
    if (!core.get().tasksReady) return;
    const now = Date.now();
    const before = core.get().tasks;
    scheduler.step(now, now - lastTick);
    runs.enforceLimits(now);
    lastTick = now;
    if (core.get().tasks !== before) void ledger.save();
    void reviewPower();
    clearTimeout(timer);
    timer = setTimeout(tick, Math.min(TICK_INTERVAL, ...comingRuns(core.get()).map((at) => at - now)));
  }

  function begin({ tasks, tasksOn, tasksWake, warning }: Awaited<ReturnType<typeof ledger.load>>) {
    lastTick = Date.now();
    core.patch({
      tasks: tasks.map((task) => afterRestart(task, lastTick)),
      tasksOn,
      tasksWake,
      tasksReady: true,
      tasksTried: true,
    });
    for (const { threadId } of tasks.flatMap((task) => task.runs.filter(isUnseen))) {
      if (threadId !== null) core.patchThread(threadId, { unread: true });
    }
    if (typeof warning === 'string') showToast(warning);
    core.untilClosing(onAttentionChange(tick));
    // A hidden web view slows its own timers; the native side's tick still gets through.
    core.untilClosing(events.assistantTick.listen(tick));
    tick();
  }

  async function start(retrying = false) {
    const mine = generation;
    try {
      const file = await ledger.load();
      if (mine === generation) begin(file);
    } catch (error) {
      if (mine !== generation) return;
      core.patch({ tasksTried: true });
      if (!retrying) showToast(`定时任务没读出来：${errorText(error)}`);
      timer = setTimeout(start, LOAD_RETRY, true);
    }
  }

  function stop() {
    generation++;
    clearTimeout(timer);
    for (const run of runs.all()) runs.finish(run, 'stopped', '退出登录了，这次没做完');
    scheduler.skipDeferredAtSignOut();
    void ledger.save();
    core.patch({ tasksReady: false, tasksTried: false, taskEditor: null, taskDetail: null });
    void reviewPower();
  }

  core.on('opened', () => void start());
  core.on('closing', stop);

  return {
    ...createEditing(core, { ledger, runs, scheduler, reviewPower }),
    ...createResults(core, ledger),
    ...createCardOperations(core),
    logCard: ledger.logCard,
    loggedCard: ledger.loggedCard,
  };
}
