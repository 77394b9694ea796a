// Changes to the task list in the snapshot, and its way to the disk.
import type { Core } from '../../assistant/core';
import { native } from '../../bridge';
import { uniqueId } from '../../lib/ids';
import { createQueue } from '../../lib/queue';
import { toastFailure } from '../../lib/toast';
import { findTask } from '../state';
import { KEPT_RUNS, type Run, type Task, type Trigger } from '../task';
import { readTaskFile, storedTaskFile, type CardLog, type CardOutcome } from '../taskFile';

export type Ledger = ReturnType<typeof createLedger>;

export function createLedger(core: Core) {
  let cards: CardLog = {};
  const inOrder = createQueue();

  const task = (id: string) => findTask(core.get(), id);

  const patchTask = (id: string, fields: Partial<Task>) =>
    core.patch({ tasks: core.get().tasks.map((each) => (each.id === id ? { ...each, ...fields } : each)) });

  function addRun(taskId: string, fields: Pick<Run, 'trigger' | 'status' | 'note'> & Partial<Run>): Run {
    const run = {
      id: uniqueId('run'),
      at: Date.now(),
      threadId: null,
      turnId: null,
      endedAt: null,
      outputs: [],
      ...fields,
    };
    patchTask(taskId, { runs: [run, ...(task(taskId)?.runs ?? [])].slice(0, KEPT_RUNS) });
    return run;
  }

  /** Saves are written in the order that they were asked for. Never rejects. */
  async function save(): Promise<void> {
    if (!core.get().tasksReady) return;
    const file = storedTaskFile({ ...core.get(), cards });
    await inOrder(() => native.assistantTasksSave(file)).catch(toastFailure('定时任务没存上'));
  }

  return {
    task,
    patchTask,
    addRun,
    save,
    skipRun: (taskId: string, trigger: Trigger, note: string) =>
      void addRun(taskId, { trigger, status: 'skipped', note, endedAt: Date.now() }),
    patchRun: (taskId: string, runId: string, fields: Partial<Run>) =>
      patchTask(taskId, {
        runs: task(taskId)?.runs.map((run) => (run.id === runId ? { ...run, ...fields } : run)),
      }),

    async load() {
      const answer = await inOrder(native.assistantTasksLoad);
      const { cards: storedCards, ...file } = readTaskFile(answer);
      cards = { ...storedCards, ...cards };
      return { ...file, warning: answer.warning };
    },

    loggedCard: (key: string): CardOutcome | undefined => cards[key],
    logCard(key: string, outcome: CardOutcome) {
      cards[key] = { ...outcome, at: Date.now() };
      void save();
    },
  };
}
