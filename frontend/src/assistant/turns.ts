// Sending a message, and following the turn that it starts or joins.
import { errorText } from '../lib/errors';
import { until } from '../lib/store';
import { nowInSeconds } from '../lib/time';
import { toastError } from '../lib/toast';
import { isContextFull } from './compaction';
import { NOT_READY } from './connection';
import type { Core, NewTurn, TurnInternals } from './core';
import { buildInput } from './input';
import { cutShort, stoppedShort, textsOf, type InputItem, type Item } from './items';
import { turnPolicy, type ApprovalMode } from './modes';
import type { Turn } from './protocol';
import type { TurnUsage } from './state';
import type { SendRequest, TurnOperations } from './store';
import { giveTitle } from './titles';
import { recordUsage, usageItem } from './usage';

/**
 * What a stopped turn had under way reads as stopped. Otherwise a command may go on in the background
 * after its turn, and the other steps end with the turn.
 */
const afterTurn = (turn: Turn) => (item: Item) => {
  if (turn.status === 'interrupted') return stoppedShort(item);
  return item.type === 'commandExecution' ? item : cutShort(item);
};

/** While the agent tries the model service again, one quiet line says so, until the turn goes on or ends. */
const RETRYING = '连接模型服务中断，正在重试…';
const RETRY_NOTE = 'retrying';

export function createTurns(core: Core): TurnOperations & TurnInternals {
  const sentModels = new Map<string, string>();
  /** The mode of a turn that a session window or a phone started, which has a choice of its own. */
  const remoteModes = new Map<string, ApprovalMode>();
  const retrying = new Set<string>();

  function dropRetryNote(threadId: string) {
    if (!retrying.delete(threadId)) return;
    core.patchThread(threadId, { items: core.thread(threadId).items.filter(({ id }) => id !== RETRY_NOTE) });
  }

  async function startTurn({ mode, ...turn }: NewTurn) {
    sentModels.set(turn.threadId, turn.model);
    return (await core.request('turn/start', { ...turn, ...turnPolicy(mode) })).turn.id;
  }

  async function threadFor(request: SendRequest, input: InputItem[]): Promise<string> {
    if (request.threadId !== null) return request.threadId;
    const { cwd, model, mode, text } = request;
    const threadId = await core.startThread({ cwd, model, mode, preview: textsOf(input)[0] ?? '图片' });
    void giveTitle(core, threadId, text.trim());
    return threadId;
  }

  /** False when no turn runs, or when it ended before the input reached it. */
  async function steer(threadId: string, input: InputItem[]): Promise<boolean> {
    const { turnId } = core.thread(threadId);
    if (turnId === null) return false;
    return core.request('turn/steer', { threadId, expectedTurnId: turnId, input }).then(
      () => true,
      () => false,
    );
  }

  async function deliver(threadId: string, input: InputItem[], { model, effort, mode, origin }: SendRequest) {
    await core.awaitCompaction(threadId);
    if (origin) remoteModes.set(threadId, mode);
    else remoteModes.delete(threadId);
    if (await steer(threadId, input)) return;
    // The turn that was waited for, or that could not be steered, has cleared the flag by ending.
    core.patchThread(threadId, { busy: true });
    await startTurn({ threadId, input, model, effort, mode });
  }

  async function sendTo(request: SendRequest, onShown?: (threadId: string) => void) {
    if (core.get().phase !== 'ready') throw new Error(NOT_READY);
    const input = buildInput(request.text, request.attachments, request.skill);
    if (input.length === 0) throw new Error('没有要发的内容');
    const threadId = await threadFor(request, input);
    try {
      await core.makeLive(threadId);
      core.echo(threadId, input);
      core.patchThread(threadId, { busy: true });
      onShown?.(threadId);
      core.emit('messageSent', threadId, request);
      await deliver(threadId, input, request);
    } catch (error) {
      core.patchThread(threadId, { busy: core.thread(threadId).turnId !== null });
      core.note(threadId, '_error', errorText(error));
      throw error;
    }
    return threadId;
  }

  function noteUsage(threadId: string, turn: Turn, { model, requests, tokens, startedAt }: TurnUsage) {
    const at = Date.now();
    const record = { model, durationMs: turn.durationMs ?? at - startedAt, requests, tokens, at };
    recordUsage(turn.id, record);
    core.putItem(threadId, usageItem(turn.id, record));
  }

  core.agent.on('turn/started', ({ threadId, turn }) => {
    const model = sentModels.get(threadId) ?? core.get().model;
    core.patchThread(threadId, {
      busy: true,
      turnId: turn.id,
      startedAt: core.thread(threadId).startedAt ?? turn.startedAt ?? nowInSeconds(),
      turnUsage: { requests: 0, tokens: 0, model, startedAt: Date.now() },
      frames: [],
    });
  });

  core.agent.on('thread/tokenUsage/updated', ({ threadId, tokenUsage: { last } }) => {
    const usage = core.thread(threadId).turnUsage;
    if (!usage || !last) return;
    const tokens = last.totalTokens ?? (last.inputTokens ?? 0) + (last.outputTokens ?? 0);
    core.patchThread(threadId, {
      turnUsage: { ...usage, requests: usage.requests + 1, tokens: usage.tokens + tokens },
    });
  });

  core.agent.on('turn/completed', ({ threadId, turn }) => {
    dropRetryNote(threadId);
    const { items, turnUsage, taskRun } = core.thread(threadId);
    core.patchThread(threadId, {
      // An interrupted item never completes: what was streamed is all there will be.
      items: items.map(core.streams.latest).map(afterTurn(turn)),
      busy: false,
      turnId: null,
      turnUsage: null,
      unread: !core.isLookingAt(threadId),
    });
    if (turnUsage?.requests) noteUsage(threadId, turn, turnUsage);

    const error = turn.status === 'failed' ? core.failureText(threadId, turn.error) : null;
    if (!core.compactAfter(threadId, turn)) {
      if (error !== null) core.note(threadId, '_error', error);
      if (turn.status === 'interrupted') core.note(threadId, '_note', '已停止');
    }
    core.emit('turnCompleted', threadId, { turn, error, scheduled: taskRun !== null });
  });

  core.agent.on('error', ({ threadId, error, willRetry }) => {
    if (willRetry) {
      retrying.add(threadId);
      core.note(threadId, '_note', RETRYING, RETRY_NOTE);
      return;
    }
    dropRetryNote(threadId);
    if (isContextFull(error) || core.isCompacting(threadId)) return;
    core.note(threadId, '_error', core.failureText(threadId, error));
  });

  core.on('itemSeen', dropRetryNote);
  core.on('itemStreamed', dropRetryNote);

  core.on('disconnected', () => {
    retrying.forEach(dropRetryNote);
    sentModels.clear();
    remoteModes.clear();
  });

  return {
    sendTo,
    startTurn,
    modeOf: (id) => core.thread(id).taskRun?.approval ?? remoteModes.get(id) ?? core.get().mode,
    async interruptThread(threadId) {
      // Stop may be pressed in the moment between sending and the start of the turn.
      await until(core, () => !core.thread(threadId).busy || core.thread(threadId).turnId !== null);
      const { turnId } = core.thread(threadId);
      if (turnId !== null) await core.request('turn/interrupt', { threadId, turnId }).catch(toastError);
    },
  };
}
