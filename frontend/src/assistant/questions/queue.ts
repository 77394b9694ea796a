// The agent's requests: those that need nobody are answered at once, the rest wait in their thread.
import { without } from '../../lib/records';
import { nowInSeconds } from '../../lib/time';
import type { Core, QuestionInternals } from '../core';
import type { RequestId, ServerRequestParams } from '../protocol';
import type { Question } from '../state';
import type { QuestionOperations } from '../store';
import { callModelTool } from '../tools';
import { ASK_THE_USER, TOOL_CALL } from '../tools/tool';
import {
  accept,
  ASK_USER_TOOLS,
  askMeta,
  CANCEL,
  ELICITATION,
  isTakeoverCheck,
  TAKEOVER_TOOLS,
  toolKey,
} from './elicitation';
import { formFields } from './form';

const UNSUPPORTED = ['account/chatgptAuthTokens/refresh', 'attestation/generate'];

export function createQuestions(core: Core): QuestionOperations & QuestionInternals {
  const open = new Map<number, PromiseWithResolvers<object> & { question: Question }>();
  const allowedTools = new Set<string>();
  const desktopGranted = new Set<string>();
  const finishedAsks = new Set<string>();
  let lastKey = 0;

  const allowance = (threadId: string, params: ServerRequestParams) => `${threadId}\n${toolKey(params)}`;

  function enqueue(request: Omit<Question, 'key'>): Promise<object> {
    const question = { ...request, key: ++lastKey };
    const reply = Promise.withResolvers<object>();
    open.set(question.key, { ...reply, question });
    core.patchThread(question.threadId, { asks: [...core.thread(question.threadId).asks, question] });
    core.emit('questionAsked', question);
    return reply.promise;
  }

  /** Takes the question off its thread. Undefined when it was settled before. */
  function take(key: number) {
    const entry = open.get(key);
    if (!entry) return undefined;
    open.delete(key);
    const { threadId } = entry.question;
    core.patchThread(threadId, { asks: core.thread(threadId).asks.filter((ask) => ask.key !== key) });
    core.emit('questionSettled', entry.question);
    return entry;
  }

  function answer({ key }: Question, result: object) {
    const entry = take(key);
    if (!entry) return;
    const { threadId, method, params } = entry.question;
    if (params._zelvikTakeover && 'action' in result && result.action === 'accept')
      desktopGranted.add(threadId);
    if (method === 'item/commandExecution/requestApproval') {
      core.patchThread(threadId, { approvals: core.thread(threadId).approvals + 1 });
    }
    entry.resolve(result);
  }

  function elicit(request: Omit<Question, 'key'>): object {
    const { threadId, params } = request;
    const tool = toolKey(params) ?? '';
    const meta = askMeta(params);
    if (meta && finishedAsks.has(meta.ask)) return CANCEL;
    if (TAKEOVER_TOOLS.has(tool) && !desktopGranted.has(threadId) && !core.thread(threadId).taskRun) {
      return enqueue({ ...request, params: { ...params, _zelvikTakeover: true } });
    }
    const hasForm = meta !== null || formFields(params).length > 0;
    const allowed =
      isTakeoverCheck(params) ||
      ASK_USER_TOOLS.has(tool) ||
      core.modeOf(threadId) !== 'ask' ||
      allowedTools.has(allowance(threadId, params));
    return allowed && !hasForm ? accept() : enqueue(request);
  }

  async function onServerRequest(method: string, params: ServerRequestParams, requestId: RequestId) {
    if (UNSUPPORTED.includes(method)) throw new Error('not supported');
    if (method === 'currentTime/read') return { currentTimeAt: nowInSeconds() };

    const threadId = typeof params.threadId === 'string' ? params.threadId : core.get().activeId;
    // With no thread to show it in, nobody could ever answer.
    if (threadId === null) throw new Error(`unhandled server request ${method}`);
    const request = { threadId, method, params, requestId };
    if (method === ELICITATION) return elicit(request);
    const result = method === TOOL_CALL ? callModelTool(core, threadId, params) : ASK_THE_USER;
    return result === ASK_THE_USER ? enqueue(request) : result;
  }

  core.agent.on('serverRequest/resolved', ({ requestId }) => {
    for (const { question } of open.values()) if (question.requestId === requestId) take(question.key);
  });
  // The agent withdraws its own questions when a turn is stopped, but not the calls of the model's tools.
  // A confirmed upload cannot be called back, so its card stays until it is done.
  core.on('turnCompleted', (threadId) => {
    for (const { key, method } of core.thread(threadId).asks)
      if (method === TOOL_CALL && !core.get().publishing.includes(key)) take(key);
  });
  core.on('disconnected', () => open.clear());

  return {
    onServerRequest,
    answer,
    refuse: ({ key }, text) => take(key)?.reject(new Error(text)),
    allowToolForSession(question) {
      if (toolKey(question.params)) allowedTools.add(allowance(question.threadId, question.params));
      answer(question, accept());
    },
    showAskPicture(threadId, ask, picture) {
      if (!finishedAsks.has(ask))
        core.patchThread(threadId, { qr: { ...core.thread(threadId).qr, [ask]: picture } });
    },
    finishAsk(threadId, ask) {
      finishedAsks.add(ask);
      const { qr, asks } = core.thread(threadId);
      core.patchThread(threadId, { qr: without(qr, ask) });
      for (const question of asks) if (askMeta(question.params)?.ask === ask) answer(question, CANCEL);
    },
  };
}
