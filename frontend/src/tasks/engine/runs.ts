// The runs under way: each holds its thread, waits on its questions, and ends exactly once.
import type { Core, TurnOutcome } from '../../assistant/core';
import { HOUR, MINUTE } from '../../lib/time';
import { KEPT_OUTPUTS, type Run, type RunStatus, type Task, type Trigger } from '../task';
import type { Ledger } from './ledger';
import type { PowerReview } from './power';
import { declineQuestions, notifyResult, notifyWaiting } from './unattended';

const CONFIRMATION_WAIT = 30 * MINUTE;
const RUN_LIMIT = 2 * HOUR;
const STUCK_START = 10 * MINUTE;
const STOP_GRACE = 2 * MINUTE;

const NOBODY_CONFIRMED = '30 分钟没人确认，已经拒绝并停下；回到会话里说一句就能接着做';
const RAN_TOO_LONG = '跑了 2 小时还没做完，已经停下；回到会话里说一句就能接着做';
const DISCONNECTED = { exited: '助手进程退出了', stopped: '助手重新启动了，这次没做完' };

/** The results that the user should come and look at. */
const NOTEWORTHY: RunStatus[] = ['done', 'failed', 'timeout'];

export interface ActiveRun {
  readonly id: string;
  /** As it was when the run fired. */
  readonly task: Task;
  readonly at: number;
  threadId: string | null;
  /** The turn has been asked for, so the next one to complete in the thread is this run's. */
  turnAwaited: boolean;
  /** Null while the run is still starting. */
  turnId: string | null;
  waitingSince: number | null;
  stopping: { status: RunStatus; note: string; at: number } | null;
  ended: boolean;
}

export type Runs = ReturnType<typeof createRuns>;

export function createRuns(core: Core, ledger: Ledger, reviewPower: PowerReview) {
  const active = new Set<ActiveRun>();

  const record = (run: ActiveRun, fields: Partial<Run>) => ledger.patchRun(run.task.id, run.id, fields);
  const withTurnIn = (threadId: string) =>
    [...active].find((run) => run.threadId === threadId && run.turnAwaited);
  const isWatched = (run: ActiveRun) => run.threadId !== null && core.isLookingAt(run.threadId);

  function release({ threadId }: ActiveRun) {
    if (threadId !== null) core.patchThread(threadId, { taskRun: null });
  }

  /** Moves the run to this thread, or to none. */
  function hold(run: ActiveRun, threadId: string | null) {
    if (run.ended) return;
    release(run);
    run.threadId = threadId;
    record(run, { threadId });
    if (threadId !== null)
      core.patchThread(threadId, { taskRun: { taskId: run.task.id, approval: run.task.approval } });
  }

  function begin(task: Task, trigger: Trigger, note: string | null): ActiveRun {
    const { id, at } = ledger.addRun(task.id, { trigger, status: 'running', note });
    const progress = { threadId: null, turnAwaited: false, turnId: null, waitingSince: null, stopping: null };
    const run = { id, task, at, ...progress, ended: false };
    active.add(run);
    hold(run, task.mode === 'thread' ? task.threadId : null);
    ledger.patchTask(task.id, { lastRunAt: at });
    void reviewPower();
    return run;
  }

  async function recordOutputs(run: ActiveRun, threadId: string) {
    const changed = await core.refreshArtifacts(threadId, run.task.name);
    if (changed.length === 0) return;
    record(run, { outputs: changed.slice(0, KEPT_OUTPUTS) });
    await ledger.save();
  }

  /** A run that was being stopped ends for that reason, whatever ends it. A null note keeps the run's own. */
  function finish(run: ActiveRun, result: RunStatus, resultNote: string | null) {
    if (!active.delete(run)) return;
    run.ended = true;
    const { threadId, task } = run;
    const { status, note } = run.stopping ?? { status: result, note: resultNote };
    const unseen = NOTEWORTHY.includes(status) && !isWatched(run);
    record(run, {
      status,
      endedAt: Date.now(),
      seen: unseen ? false : undefined,
      ...(note !== null && { note }),
    });
    release(run);
    if (unseen) notifyResult(task.name, status, note, threadId === null ? [] : core.thread(threadId).items);
    if (unseen && threadId !== null) core.patchThread(threadId, { unread: true });
    if (status !== 'skipped' && threadId !== null) void recordOutputs(run, threadId);
    void ledger.save();
    void reviewPower();
  }

  function interrupt({ threadId, turnId }: ActiveRun): Promise<unknown> {
    return threadId === null || turnId === null
      ? Promise.resolve()
      : core.request('turn/interrupt', { threadId, turnId });
  }

  function stop(run: ActiveRun, status: RunStatus, note: string) {
    if (run.stopping) return;
    run.stopping = { status, note, at: Date.now() };
    if (run.threadId === null || run.turnId === null) return finish(run, status, note);
    declineQuestions(core, run.threadId);
    interrupt(run).catch(() => finish(run, status, note));
  }

  function enforceLimits(run: ActiveRun, now: number) {
    if (run.stopping) {
      if (now - run.stopping.at > STOP_GRACE) finish(run, run.stopping.status, run.stopping.note);
    } else if (run.waitingSince !== null && now - run.waitingSince >= CONFIRMATION_WAIT) {
      stop(run, 'timeout', NOBODY_CONFIRMED);
    } else if (run.turnId === null && now - run.at > STUCK_START) {
      finish(run, 'failed', '助手一直没反应，这次没做成');
    } else if (now - run.at > RUN_LIMIT) {
      stop(run, 'timeout', RAN_TOO_LONG);
    }
  }

  function finishWithTurn(run: ActiveRun, { turn, error }: TurnOutcome) {
    if (error !== null) finish(run, 'failed', error);
    else if (turn.status === 'interrupted') finish(run, 'stopped', '被停下了');
    else finish(run, 'done', null);
  }

  core.on('turnCompleted', (threadId, outcome) => {
    const run = withTurnIn(threadId);
    if (run) finishWithTurn(run, outcome);
  });
  core.on('questionAsked', ({ threadId }) => {
    const run = withTurnIn(threadId);
    if (run?.stopping) return declineQuestions(core, threadId);
    if (!run || run.waitingSince !== null) return;
    run.waitingSince = Date.now();
    record(run, { status: 'waiting' });
    if (!isWatched(run)) notifyWaiting(run.task.name);
  });
  core.on('questionSettled', ({ threadId }) => {
    const run = withTurnIn(threadId);
    if (!run || core.thread(threadId).asks.length > 0) return;
    run.waitingSince = null;
    record(run, { status: 'running' });
  });
  core.on('disconnected', (cause) => {
    // One that is still starting finds out by itself, and may try again.
    for (const run of active) if (run.turnId !== null) finish(run, 'failed', DISCONNECTED[cause]);
  });

  return {
    begin,
    hold,
    record,
    finish,
    stop,
    all: () => [...active],
    of: (taskId: string) => [...active].find((run) => run.task.id === taskId),
    enforceLimits: (now: number) => active.forEach((run) => enforceLimits(run, now)),
    turnStarted(run: ActiveRun, turnId: string) {
      run.turnId = turnId;
      record(run, { turnId });
      void ledger.save();
      // Given up on while its turn was being started; a turn that is already over just refuses.
      if (run.ended) interrupt(run).catch(() => {});
    },
  };
}
