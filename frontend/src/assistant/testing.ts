// The main window's store on a scripted agent, for unit tests. They need `@vitest-environment jsdom`.
import { onTestFinished, vi } from 'vitest';
import type { AssistantStatus } from '../bridge';
import { fakeShell } from '../bridge/testing';
import { errorText } from '../lib/errors';
import { loadMarkdown } from '../lib/markdown';
import { until } from '../lib/store';
import { toastStore } from '../lib/toast';
import { openWorkspace } from '../app/assistantBase';
import { createAssistantStore } from '../app/assistantStore';
import type { Notifications, Requests, ServerRequestParams, Turn } from './protocol';
import type { ToolResult } from './tools/tool';

export const READY_STATUS: AssistantStatus = {
  running: false,
  binary_version: '1.0.0',
  binary_error: null,
  node_path: null,
  mcp_playwright: false,
  mcp_computer_use: false,
  mcp_imagegen: false,
  computer: {
    enabled: false,
    full_tools: false,
    pointer: false,
    real_browser: false,
    allowed_apps: [],
    blocked_apps: [],
    confirm_destructive: true,
  },
  instructions: '用中文回答',
  codex_home: '/data/codex',
  default_cwd: '/home/user/Zelvik',
  base_url: 'https://model.example/v1',
  model: 'gpt-6.1-sol',
  cwd: '',
  has_key: true,
  managed: true,
  managed_available: true,
  projects: [],
};

type Replies = { [Method in keyof Requests]?: (params: Requests[Method][0]) => unknown };
type Commands = NonNullable<Parameters<typeof fakeShell>[0]>;
interface Line {
  id: number | string;
  method?: keyof Requests;
  params?: never;
}

/** Lets everything that is already under way run to its end, with real or fake timers. */
export const settled = () =>
  vi.isFakeTimers() ? vi.advanceTimersByTimeAsync(0) : new Promise((resolve) => setTimeout(resolve));

function fakeAgent(write: (message: object) => void) {
  const received: Line[] = [];
  const answers = new Map<Line['id'], (line: Line) => void>();
  const runningTurns = new Map<string, string>();
  const made = { threads: 0, turns: 0, requests: 0 };

  const notify = <Method extends keyof Notifications>(method: Method, params: Notifications[Method]) =>
    write({ method, params });

  /** Resolves with the store's answer line, `{ result }` or `{ error }`. */
  function ask(method: string, params: ServerRequestParams) {
    const id = made.requests++;
    const answer = new Promise<object>((resolve) => answers.set(id, resolve));
    write({ id, method, params });
    return answer as Promise<{ result?: unknown; error?: { message: string } }>;
  }

  /** A reply that throws is sent as an error; methods without one answer `{}`. */
  const replies: Replies = {
    'thread/list': () => ({ data: [] }),
    'model/list': () => ({ data: [] }),
    'thread/start': () => ({ thread: { id: `t${++made.threads}` } }),
    'thread/resume': () => ({ thread: { turns: [] } }),
    'turn/start': ({ threadId, input }) => {
      const turn = { id: `turn${++made.turns}` };
      runningTurns.set(threadId, turn.id);
      notify('turn/started', { threadId, turn });
      notify('item/started', {
        threadId,
        item: { type: 'userMessage', id: `user${made.turns}`, content: input },
      });
      return { turn };
    },
  };

  return {
    replies,
    notify,
    ask,
    /** The params of every request of this method so far. */
    sent: <Method extends keyof Requests>(method: Method) =>
      received
        .filter((line) => line.method === method)
        .map((line) => line.params as unknown as Requests[Method][0]),
    completeTurn(threadId: string, turn: Partial<Turn> = {}) {
      const id = runningTurns.get(threadId) ?? 'turn0';
      notify('turn/completed', { threadId, turn: { id, status: 'completed', ...turn } });
    },
    /** Calls one of the model's tools. */
    async callTool(threadId: string, tool: string, args: object, callId = `call${made.requests}`) {
      const answer = await ask('item/tool/call', { threadId, callId, tool, arguments: args });
      const { success, contentItems } = answer.result as ToolResult;
      return { success, text: contentItems[0].text };
    },
    async take(line: Line) {
      const { id, method, params } = line;
      received.push(line);
      if (!method) return answers.get(id)?.(line);
      try {
        write({ id, result: (await replies[method]?.(params as never)) ?? {} });
      } catch (error) {
        write({ id, error: { message: errorText(error) } });
      }
    },
  };
}

/** Opens the workspace and waits until the assistant has settled. It is closed when the test ends. */
export async function startAssistant(commands: Commands = {}, replies: Replies = {}) {
  const agent = fakeAgent((message) => shell.deliver('assistant://message', JSON.stringify(message)));
  Object.assign(agent.replies, replies);
  const shell = fakeShell({
    assistant_status: () => READY_STATUS,
    assistant_start: () => null,
    assistant_stop: () => null,
    assistant_send: ({ line }) => void agent.take(JSON.parse(line)),
    assistant_set_config: () => false,
    assistant_tasks_load: () => ({}),
    assistant_tasks_save: () => null,
    assistant_wake_at: () => ({ ok: true, how: 'timer', reason: null }),
    assistant_notify: () => null,
    assistant_skill_list: () => [],
    assistant_experts_sync: () => 0,
    ...commands,
  });
  toastStore.set(null);
  const store = createAssistantStore();
  // As the workspace does, the store opens once the reader of the answers is there.
  await loadMarkdown();
  const close = openWorkspace(store);
  onTestFinished(async () => {
    close();
    await settled();
    localStorage.clear();
  });
  await until(store, ({ phase }) => phase !== 'loading' && phase !== 'starting');
  await settled();

  /** The arguments of every call of this native command so far. */
  const called = (name: string) =>
    shell.calls.filter(({ command }) => command === name).map(({ args }) => args);
  return { store, agent, shell, called, close };
}
