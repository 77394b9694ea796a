// What the user does to tasks: create, change, delete, pause and run them, and the two switches.
import type { Core } from '../../assistant/core';
import { native } from '../../bridge';
import { errorText } from '../../lib/errors';
import { uniqueId } from '../../lib/ids';
import { showToast } from '../../lib/toast';
import { settleCard } from '../cards';
import { settingsOf } from '../drafts';
import { nextRun, normalSchedule } from '../schedule';
import { stamp } from '../../lib/time';
import { nextRunText } from '../scheduleTexts';
import type { TaskEditOperations } from '../state';
import { draftProblem, MAX_TASKS, type Task, type TaskDraft, type TaskSettings } from '../task';
import type { Ledger } from './ledger';
import type { PowerReview } from './power';
import type { Runs } from './runs';
import type { Scheduler } from './scheduler';

/** Why the change was not made; nothing when it was. */
type Refusal = string | null | void;

interface Engine {
  ledger: Ledger;
  runs: Runs;
  scheduler: Scheduler;
  reviewPower: PowerReview;
}

export function createEditing(
  core: Core,
  { ledger, runs, scheduler, reviewPower }: Engine,
): TaskEditOperations {
  function edit(change: () => Refusal, quiet = false): string | null {
    const refusal = (core.get().tasksReady ? change() : '定时任务清单还没读出来，过一会儿再试') ?? null;
    if (refusal === null) {
      void ledger.save();
      void reviewPower();
    } else if (!quiet) {
      showToast(refusal);
    }
    return refusal;
  }

  const editTask = (id: string, change: (task: Task) => Refusal, quiet = false) =>
    edit(() => {
      const task = ledger.task(id);
      return task ? change(task) : '这个定时任务已经不在了';
    }, quiet);

  const tidied = (draft: TaskDraft): TaskSettings => ({
    ...settingsOf(draft),
    name: draft.name.trim(),
    prompt: draft.prompt.trim(),
    schedule: normalSchedule(draft.schedule),
    threadId: draft.mode === 'thread' ? draft.threadId : null,
    model: draft.model ?? core.get().model,
    effort: draft.effort ?? core.get().effort,
  });

  function create(draft: TaskDraft): Refusal {
    const now = Date.now();
    const problem = draftProblem(draft, now);
    if (problem) return problem;
    if (core.get().tasks.length >= MAX_TASKS) return `最多 ${MAX_TASKS} 个定时任务，先删掉一些`;

    const settings = tidied(draft);
    const task: Task = {
      ...settings,
      id: uniqueId('task'),
      enabled: true,
      createdAt: now,
      updatedAt: now,
      nextRunAt: nextRun(settings.schedule, now),
      lastRunAt: null,
      runs: [],
      sourceCall: draft.callId ?? null,
      skillSent: null,
    };
    core.patch({ tasks: [...core.get().tasks, task] });
    if (draft.callId) settleCard(core, draft.callId, { state: 'done', taskId: task.id, name: task.name });
    showToast(
      `已创建「${task.name}」${task.nextRunAt === null ? '' : `，下次 ${nextRunText(task.nextRunAt)}`}`,
    );
  }

  function update(task: Task, draft: TaskDraft): Refusal {
    const now = Date.now();
    const problem = draftProblem(draft, now);
    if (problem) return problem;

    // A run may have given the task its thread since the draft was made.
    const settings = tidied({ ...draft, threadId: task.threadId ?? draft.threadId });
    const rescheduled = JSON.stringify(settings.schedule) !== JSON.stringify(task.schedule);
    const hadRunOut = task.nextRunAt === null;
    const nextRunAt = rescheduled || hadRunOut ? nextRun(settings.schedule, now) : task.nextRunAt;
    const enabled = nextRunAt !== null && (task.enabled || (hadRunOut && rescheduled));
    ledger.patchTask(task.id, { ...settings, nextRunAt, enabled, updatedAt: now });
    if (rescheduled) scheduler.dropDeferral(task.id);
    if (draft.callId) settleCard(core, draft.callId, { state: 'done', taskId: task.id, name: settings.name });
    showToast('已保存');
  }

  function remove(task: Task): Refusal {
    const run = runs.of(task.id);
    if (run) runs.stop(run, 'stopped', '任务删了，这次也停下了');
    core.patch({ tasks: core.get().tasks.filter(({ id }) => id !== task.id) });
    showToast(`已删除「${task.name}」`);
  }

  function toggle(task: Task): Refusal {
    const nextRunAt = task.enabled ? task.nextRunAt : nextRun(task.schedule, Date.now());
    if (!task.enabled && nextRunAt === null) return '按现在的设置不会再运行了，改一下时间';
    scheduler.dropDeferral(task.id);
    ledger.patchTask(task.id, { enabled: !task.enabled, nextRunAt, updatedAt: Date.now() });
  }

  /** What came due while the master switch was off is not caught up. */
  function passOverMissedRuns(now: number) {
    for (const { id, enabled, schedule, nextRunAt: due } of core.get().tasks) {
      if (!enabled || due === null || due > now) continue;
      const nextRunAt = nextRun(schedule, now);
      ledger.patchTask(id, { nextRunAt, enabled: nextRunAt !== null });
      if (nextRunAt === null)
        ledger.skipRun(id, 'schedule', `${stamp(due)} 到点时定时任务总开关关着，没有运行`);
    }
  }

  return {
    createTask: (draft) => edit(() => create(draft)),
    updateTask: (id, draft) => editTask(id, (task) => update(task, draft)),
    deleteTask: (id) => editTask(id, remove),
    toggleTask: (id, quiet) => editTask(id, toggle, quiet),
    runTaskNow: (id, quiet) => editTask(id, scheduler.fireByHand, quiet),
    setTasksOn: (tasksOn) =>
      edit(() => {
        if (tasksOn && !core.get().tasksOn) passOverMissedRuns(Date.now());
        core.patch({ tasksOn });
      }),
    setTasksWake: (tasksWake) => edit(() => core.patch({ tasksWake })),
    async installWakeHelper() {
      try {
        await native.assistantWakeInstall();
        await reviewPower(true);
      } catch (error) {
        if (!errorText(error).includes('取消')) showToast(`没装上：${errorText(error)}`);
      }
    },
  };
}
