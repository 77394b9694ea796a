// The part of the agent's protocol that Zelvik speaks, with the members it sends and reads.
import type { InputItem, Item } from './items';
import type { threadPolicy, turnPolicy } from './modes';

export type RequestId = number | string;

export interface TurnError {
  message?: string;
  codexErrorInfo?: unknown;
}

export interface Turn {
  id: string;
  status?: 'inProgress' | 'completed' | 'interrupted' | 'failed';
  items?: Item[];
  error?: TurnError | null;
  /** Unix seconds. */
  startedAt?: number | null;
  durationMs?: number | null;
}

export interface ThreadSummary {
  id: string;
  name: string | null;
  preview: string;
  cwd: string;
  /** Unix seconds. */
  updatedAt: number;
}

export interface ToolSpec {
  name: string;
  description: string;
  inputSchema: object;
}

export interface AgentModel {
  id: string;
  supportedReasoningEfforts?: { reasoningEffort: string }[];
}

interface OfThread {
  threadId: string;
}

/** Method → [params, result]. */
export interface Requests {
  initialize: [{ clientInfo: object; capabilities: object }, unknown];
  'thread/list': [
    { sortKey: 'updated_at'; sortDirection: 'desc'; limit: number; archived: boolean },
    { data: ThreadSummary[] },
  ];
  'thread/start': [
    ReturnType<typeof threadPolicy> & {
      cwd: string;
      model: string;
      developerInstructions?: string;
      dynamicTools: (ToolSpec & { type: 'function' })[];
    },
    { thread: { id: string } },
  ];
  'thread/resume': [OfThread, { thread: { cwd?: string; turns?: Turn[] } }];
  'thread/name/set': [OfThread & { name: string }, unknown];
  'thread/archive': [OfThread, unknown];
  'thread/delete': [OfThread, unknown];
  'thread/compact/start': [OfThread, unknown];
  'turn/start': [
    OfThread &
      ReturnType<typeof turnPolicy> & { input: InputItem[]; model: string; effort: string; cwd?: string },
    { turn: Turn },
  ];
  'turn/steer': [OfThread & { expectedTurnId: string; input: InputItem[] }, unknown];
  'turn/interrupt': [OfThread & { turnId: string }, unknown];
  'model/list': [object, { data: AgentModel[] }];
}

interface Delta extends OfThread {
  itemId: string;
  delta: string;
}

export interface AutoReview extends OfThread {
  reviewId?: string;
  itemId?: string;
  review?: { status?: string };
  decision?: unknown;
  outcome?: unknown;
  result?: unknown;
}

/** Method → params. */
export interface Notifications {
  'mcpServer/startupStatus/updated': { name: string; status: string };
  'thread/name/updated': OfThread & { threadName?: string | null; name?: string | null };
  'item/started': OfThread & { item: Item };
  'item/completed': OfThread & { item: Item };
  'item/agentMessage/delta': Delta;
  'item/commandExecution/outputDelta': Delta;
  'item/reasoning/summaryTextDelta': Delta & { summaryIndex: number };
  'item/mcpToolCall/progress': OfThread & { itemId: string; message: string };
  'serverRequest/resolved': { requestId: RequestId };
  'item/autoApprovalReview/started': AutoReview;
  'item/autoApprovalReview/completed': AutoReview;
  'turn/started': OfThread & { turn: Turn };
  'turn/completed': OfThread & { turn: Turn };
  'thread/archived': OfThread;
  'thread/deleted': OfThread;
  'thread/closed': OfThread;
  'thread/status/changed': OfThread & { status: { type: string } };
  'thread/tokenUsage/updated': OfThread & {
    tokenUsage: { last?: { inputTokens?: number; outputTokens?: number; totalTokens?: number } };
  };
  error: OfThread & { error: TurnError; willRetry?: boolean };
}

export interface UserInputQuestion {
  id: string;
  header: string;
  question: string;
  options?: { label: string; description?: string }[] | null;
  isSecret?: boolean;
}

/** The params of every request that the agent may make of us; each method fills its own members. */
export interface ServerRequestParams {
  threadId?: string;
  reason?: string | null;
  command?: string | string[] | null;
  grantRoot?: string | null;
  fileChanges?: unknown;
  permissions?: unknown;
  questions?: UserInputQuestion[];

  // A call of one of the model's tools.
  callId?: string;
  tool?: string;
  arguments?: unknown;

  // A tool server's question.
  serverName?: string;
  message?: string;
  requestedSchema?: unknown;
  _meta?: unknown;
  /** Set by the front end on a thread's first request to move the mouse or to type. */
  _zelvikTakeover?: boolean;
}
