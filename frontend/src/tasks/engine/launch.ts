// Brings a run from "fired" to a running turn: a ready agent, a thread, and the prompt.
import type { Core } from '../../assistant/core';
import { buildInput } from '../../assistant/input';
import { chooseEffort } from '../../assistant/models';
import { scheduledPrompt } from '../../assistant/scheduledPrompt';
import { defaultFolder, effortsOf } from '../../assistant/selectors';
import type { AssistantState } from '../../assistant/state';
import { errorText } from '../../lib/errors';
import { until } from '../../lib/store';
import { MINUTE } from '../../lib/time';
import { stamp } from '../../lib/time';
import type { Task } from '../task';
import type { Ledger } from './ledger';
import type { ActiveRun, Runs } from './runs';

const READY_WAIT = 2 * MINUTE;
const THREAD_GONE = /no rollout found|is archived|invalid session id|thread not found|session not found/i;
const THREAD_NOT_LIVE = /thread not found/i;

/** Nothing was done yet, so the run may be tried once more. */
class FalseStart extends Error {}

function choicesFor(state: AssistantState, task: Task) {
  const offered = task.model !== null && (state.models.length === 0 || state.models.includes(task.model));
  const model = offered && task.model ? task.model : state.model;
  const nothingKnown = !(model in state.effortOptions);
  const effort =
    (nothingKnown && task.effort) || chooseEffort(effortsOf(state, model), task.effort, state.effort);
  return { model, effort, mode: task.approval };
}

/** Answers the function that starts a run. That never rejects: a failure ends the run. */
export function createLauncher(core: Core, ledger: Ledger, runs: Runs) {
  let disconnections = 0;
  core.on('disconnected', () => disconnections++);

  async function assistantReady() {
    if (core.get().phase === 'stopped') await core.init();
    await until(core, ({ phase }) => phase !== 'loading' && phase !== 'starting', READY_WAIT);
    const { phase, error } = core.get();
    if (phase === 'setup') throw new Error('助手还没设置好：打开 Zelvik 看看提示');
    if (phase === 'stopped') throw new Error(error ?? '助手没能启动');
    if (phase !== 'ready') throw new Error('助手一直没准备好');
  }

  /** Null when the task has no thread yet, or has lost it. */
  async function continuedThread(run: ActiveRun): Promise<string | null> {
    if (run.threadId === null) return null;
    try {
      await core.makeLive(run.threadId);
    } catch (error) {
      if (!THREAD_GONE.test(errorText(error))) throw error;
      runs.hold(run, null);
      runs.record(run, { note: '原来那个会话找不到了（可能删了或归档了），这次开了一个新的，以后接着它' });
    }
    return run.threadId;
  }

  async function newThread(run: ActiveRun): Promise<string> {
    const { task, at } = run;
    const name = task.mode === 'thread' ? task.name : `${task.name} · ${stamp(at)}`;
    const cwd = task.cwd || defaultFolder(core.get());
    const threadId = await core.startThread({
      ...choicesFor(core.get(), task),
      cwd,
      name,
      preview: task.prompt,
    });
    runs.hold(run, threadId);
    core.nameThread(threadId, name).catch(() => {});
    return threadId;
  }

  /** The expert's method goes into each thread once. */
  function skillToSend({ expert, skillSent }: Task, threadId: string) {
    const skill = core.get().skills.find(({ slug }) => slug === expert);
    return skill && skillSent !== `${threadId}|${skill.slug}` ? skill : null;
  }

  function rememberThread({ task }: ActiveRun, threadId: string, skillSlug: string | undefined) {
    const current = ledger.task(task.id);
    // The user may have pointed the task elsewhere meanwhile.
    if (task.mode !== 'thread' || current?.mode !== 'thread' || current.threadId !== task.threadId) return;
    const skillSentBefore = threadId === task.threadId ? current.skillSent : null;
    ledger.patchTask(task.id, {
      threadId,
      skillSent: skillSlug ? `${threadId}|${skillSlug}` : skillSentBefore,
    });
  }

  async function startTurn(run: ActiveRun, threadId: string) {
    const { task, at } = run;
    const skill = skillToSend(task, threadId);
    const input = buildInput(
      scheduledPrompt({ name: task.name, stamp: stamp(at), body: task.prompt }),
      [],
      skill,
    );
    core.echo(threadId, input);
    core.patchThread(threadId, { busy: true });
    run.turnAwaited = true;
    try {
      const cwd = task.cwd || undefined;
      const turnId = await core.startTurn({ ...choicesFor(core.get(), task), threadId, input, cwd });
      rememberThread(run, threadId, skill?.slug);
      runs.turnStarted(run, turnId);
    } catch (error) {
      run.turnAwaited = false;
      core.patchThread(threadId, { busy: false });
      if (!THREAD_NOT_LIVE.test(errorText(error))) throw error;
      core.dropEchoes(threadId);
      core.markNotLive(threadId);
      throw new FalseStart(errorText(error));
    }
  }

  /** Everything that can be done again without harm. Answers the thread, ready for a turn. */
  async function prepare(run: ActiveRun): Promise<string> {
    const before = disconnections;
    const preparing = async () => {
      const threadId = (await continuedThread(run)) ?? (await newThread(run));
      await core.snapshotArtifacts(threadId, `定时任务「${run.task.name}」运行前`);
      return threadId;
    };
    return preparing().finally(() => {
      if (disconnections !== before) throw new FalseStart('助手重新启动了');
    });
  }

  async function attempt(run: ActiveRun) {
    await assistantReady();
    if (run.ended) return;
    const threadId = await prepare(run);
    if (core.thread(threadId).busy || core.isCompacting(threadId)) {
      runs.finish(run, 'skipped', '那个会话正在忙（可能你正在里面聊），这次跳过');
    }
    if (!run.ended) await startTurn(run, threadId);
  }

  return async function launch(run: ActiveRun): Promise<void> {
    // The disk must know of the run before the agent does, or a restart could run it a second time.
    await ledger.save();
    await attempt(run)
      .catch((error) => (error instanceof FalseStart ? attempt(run) : Promise.reject(error)))
      .catch((error) => runs.finish(run, 'failed', errorText(error)));
  };
}
