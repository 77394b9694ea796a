// A conversation that no longer fits the model's context is summarised, once per agent process.
import { errorText } from '../lib/errors';
import { asRecord, asText, parseJson } from '../lib/json';
import type { CompactionInternals, Core } from './core';
import type { Turn } from './protocol';

const OVERSIZED_REQUEST = /\b413\b[^\n]{0,40}(payload|request entity|content) too large/i;

const ADVICE = '请开一个新会话接着做——文件都还在原来的文件夹里，告诉助手文件名就行。';
const STARTED =
  '这个会话里的内容太多了（多半是图片攒多了），一次发不过去。正在把前面的内容整理成摘要，可能要一两分钟…';
const DONE_AND_GOING_ON = '前面的内容整理好了，接着做。想让它再看哪张图片，重新附上。';
const DONE = '前面的内容整理好了，可以接着用。发一句「继续」就行；想让它再看哪张图片，重新附上。';

export const isContextFull = (error: Turn['error']) =>
  error?.codexErrorInfo === 'contextWindowExceeded' ||
  /ran out of room in the model's context window/i.test(error?.message ?? '');

interface Compaction {
  failedTurnId: string;
  /** Releases each message that was sent meanwhile. */
  waiting: (() => void)[];
}

/** The agent passes a refusal of the model service on as its raw JSON body. */
const serviceMessage = (text: string) => asText(asRecord(asRecord(parseJson(text)).error).message) || text;

/** What createCompaction uses of the store. */
type CompactionCore = Pick<Core, 'note' | 'on' | 'request'>;

export function createCompaction(core: CompactionCore): CompactionInternals {
  const running = new Map<string, Compaction>();
  const compacted = new Set<string>();

  function finish(threadId: string) {
    running.get(threadId)?.waiting.forEach((release) => release());
    running.delete(threadId);
  }

  const noteFailure = (threadId: string, text: string) =>
    core.note(threadId, '_error', `没能整理这个会话（${text}）。${ADVICE}`);

  function start(threadId: string, failedTurnId: string) {
    compacted.add(threadId);
    running.set(threadId, { failedTurnId, waiting: [] });
    core.note(threadId, '_info', STARTED);
    core.request('thread/compact/start', { threadId }).catch((error) => {
      noteFailure(threadId, errorText(error));
      finish(threadId);
    });
  }

  function end(threadId: string, turn: Turn, { waiting }: Compaction) {
    if (turn.status === 'interrupted') core.note(threadId, '_info', '已停止整理');
    else if (turn.status === 'failed') noteFailure(threadId, turn.error?.message || '未知错误');
    else core.note(threadId, '_info', waiting.length > 0 ? DONE_AND_GOING_ON : DONE);
    finish(threadId);
  }

  core.on('disconnected', () => {
    [...running.keys()].forEach(finish);
    compacted.clear();
  });

  return {
    isCompacting: (threadId) => running.has(threadId),
    awaitCompaction: (threadId) =>
      new Promise((release) =>
        running.has(threadId) ? running.get(threadId)?.waiting.push(release) : release(),
      ),

    compactAfter(threadId, turn) {
      const compaction = running.get(threadId);
      if (compaction) {
        if (turn.id !== compaction.failedTurnId) end(threadId, turn, compaction);
        return true;
      }
      if (turn.status !== 'failed' || !isContextFull(turn.error) || compacted.has(threadId)) return false;
      start(threadId, turn.id);
      return true;
    },

    failureText(threadId, error) {
      if (isContextFull(error)) {
        return compacted.has(threadId)
          ? `这个会话还是装不下（刚整理过也不够）。${ADVICE}`
          : `这个会话里的内容太多了，装不下了。${ADVICE}`;
      }
      if (OVERSIZED_REQUEST.test(error?.message ?? '')) {
        return `这个会话里的内容太多了（多半是图片攒多了），服务器不收这么大的请求。${ADVICE}`;
      }
      return serviceMessage(error?.message ?? '') || '未知错误';
    },
  };
}
