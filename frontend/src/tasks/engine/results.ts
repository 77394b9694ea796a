// Finished runs stay marked until the user has seen them.
import type { Core } from '../../assistant/core';
import { shell } from '../../bridge';
import { draftFromExpert } from '../drafts';
import { countWantingUser } from '../standing';
import type { TaskViewOperations } from '../state';
import { isUnseen, type Run, type Task } from '../task';
import type { Ledger } from './ledger';

/** Flashes the taskbar button when one more task wants a user who is in another program. */
function callForAttention(core: Core) {
  let tasks = core.get().tasks;
  core.subscribe(() => {
    const before = tasks;
    tasks = core.get().tasks;
    if (tasks !== before && countWantingUser(tasks) > countWantingUser(before) && !document.hasFocus()) {
      shell()
        .window.requestAttention()
        .catch(() => {});
    }
  });
}

export function createResults(core: Core, ledger: Ledger): TaskViewOperations {
  function markSeen(task: Task, seen: Run[]) {
    for (const run of seen) ledger.patchRun(task.id, run.id, { seen: undefined });
    if (seen.length > 0) void ledger.save();
  }

  callForAttention(core);
  core.on('threadSeen', (threadId) => {
    for (const task of core.get().tasks) {
      markSeen(
        task,
        task.runs.filter((run) => isUnseen(run) && run.threadId === threadId),
      );
    }
  });

  return {
    openTaskEditor: (taskEditor) => core.patch({ taskEditor }),
    scheduleExpert: (skill) => core.patch({ taskEditor: draftFromExpert(core.get(), skill) }),
    openTaskDetail: (taskDetail) => core.patch({ taskDetail }),
    openTaskResult(id) {
      const task = ledger.task(id);
      if (!task) return;
      const unseen = task.runs.filter(isUnseen);
      markSeen(task, unseen);
      for (const { threadId } of unseen) if (threadId !== null) core.markRead(threadId);
      const newest = unseen[0]?.threadId;
      core.patch({ taskDetail: newest ? null : id });
      if (newest) void core.openThread(newest);
    },
  };
}
