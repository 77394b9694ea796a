// Decides which tasks fire: on time, late after sleep, or once their thread is free.
import type { Core } from '../../assistant/core';
import { HOUR, MINUTE, SECOND } from '../../lib/time';
import { dueRuns, nextRun } from '../schedule';
import { stamp } from '../../lib/time';
import type { Task, Trigger } from '../task';
import { createLauncher } from './launch';
import type { Ledger } from './ledger';
import type { Runs } from './runs';

const CATCH_UP_WINDOW = 12 * HOUR;
/** A longer pause between two ticks means that the computer slept. */
const SLEEP_GAP = 90 * SECOND;
const LATE_AFTER = 2 * MINUTE;
/** So that a run does not cut into a conversation between two of the user's messages. */
const THREAD_IDLE_AFTER = 2 * MINUTE;

export type Scheduler = ReturnType<typeof createScheduler>;

export function createScheduler(core: Core, ledger: Ledger, runs: Runs) {
  const launch = createLauncher(core, ledger, runs);
  /** By task id: a run that found its thread busy. */
  const deferred = new Map<string, { due: number; trigger: Trigger }>();
  const lastTurnEnds = new Map<string | null, number>();
  core.on('turnCompleted', (threadId) => lastTurnEnds.set(threadId, Date.now()));

  /** Why the task's thread cannot take a run now, or null. */
  function threadProblem({ mode, threadId }: Task): string | null {
    if (mode !== 'thread' || threadId === null) return null;
    if (core.thread(threadId).taskRun) return '同一个会话里另一个定时任务正在跑，等它做完再试';
    return core.thread(threadId).busy ? '那个会话正在忙，等它做完再试' : null;
  }

  function fire(task: Task, trigger: Trigger, note: string | null, due: number) {
    if (runs.of(task.id)) ledger.skipRun(task.id, trigger, '上一次还没做完，这次跳过');
    else if (threadProblem(task)) deferred.set(task.id, { due, trigger });
    else void launch(runs.begin(task, trigger, note));
  }

  function fireDeferred(now: number) {
    for (const [id, { due, trigger }] of [...deferred]) {
      const task = ledger.task(id);
      if (!task) {
        deferred.delete(id);
      } else if (now - due > CATCH_UP_WINDOW) {
        deferred.delete(id);
        ledger.skipRun(id, trigger, `原定 ${stamp(due)} 的这次，那个会话一直在忙，没有运行`);
      } else if (!threadProblem(task) && now - (lastTurnEnds.get(task.threadId) ?? 0) >= THREAD_IDLE_AFTER) {
        deferred.delete(id);
        fire(task, trigger, `原定 ${stamp(due)}，等那个会话空下来才开始`, due);
      }
    }
  }

  function fireDue(task: Task, firstDue: number, now: number, slept: boolean) {
    const { latest, count } = dueRuns(task.schedule, firstDue, now);
    const nextRunAt = nextRun(task.schedule, now);
    ledger.patchTask(task.id, { nextRunAt, enabled: nextRunAt !== null });
    deferred.delete(task.id); // This run stands for one that still waits.

    if (now - latest > CATCH_UP_WINDOW) {
      const note =
        count > 1
          ? `错过了 ${count} 次（最近一次是 ${stamp(latest)}，电脑关着或睡着），隔得太久，没有补`
          : `${stamp(latest)} 那次错过太久了（电脑关着或睡着），没有补`;
      ledger.skipRun(task.id, 'catchup', note);
    } else if (slept || now - latest > LATE_AFTER) {
      fire(task, 'catchup', `补跑 ${stamp(latest)} 那次`, latest);
    } else {
      fire(task, 'schedule', null, latest);
    }
  }

  return {
    step(now: number, sinceLastStep: number) {
      if (!core.get().tasksOn) return deferred.clear();
      fireDeferred(now);
      for (const task of core.get().tasks) {
        if (task.enabled && task.nextRunAt !== null && task.nextRunAt <= now) {
          fireDue(task, task.nextRunAt, now, sinceLastStep > SLEEP_GAP);
        }
      }
    },

    /** Answers why the task cannot run now, or null. Its next scheduled time is left alone. */
    fireByHand(task: Task): string | null {
      const problem = runs.of(task.id) ? '上一次还没做完，等它做完再试' : threadProblem(task);
      if (problem === null) fire(task, 'manual', null, Date.now());
      return problem;
    },

    dropDeferral: (taskId: string) => void deferred.delete(taskId),

    skipDeferredAtSignOut() {
      deferred.forEach(({ due, trigger }, id) =>
        ledger.skipRun(id, trigger, `退出登录了，原定 ${stamp(due)} 的这次没有运行`),
      );
      deferred.clear();
    },
  };
}
