// What a thread is made of: the agent's items, and the few that the front end adds beside them.
// The agent also sends kinds that are not listed here; code that switches on `type` ignores those.

export type InputItem =
  | { type: 'text'; text: string; text_elements: unknown[] }
  | { type: 'localImage'; path: string }
  | { type: 'image'; url: string }
  | { type: 'skill' | 'mention'; name: string; path: string };

/** `stopped` is the front end's own: the item was under way when the user stopped its turn. */
export type ItemStatus = 'inProgress' | 'completed' | 'failed' | 'declined' | 'stopped';

export interface UserMessage {
  type: 'userMessage';
  id: string;
  content: InputItem[];
}

export interface AgentMessage {
  type: 'agentMessage';
  id: string;
  text: string;
}

export interface Reasoning {
  type: 'reasoning';
  id: string;
  summary?: string[];
  content?: string[];
}

export interface CommandExecution {
  type: 'commandExecution';
  id: string;
  command: string;
  cwd: string;
  status: ItemStatus;
  exitCode?: number | null;
  aggregatedOutput?: string | null;
}

export type ChangeType = 'add' | 'delete' | 'update';

export interface Change {
  path: string;
  kind: ChangeType | { type: ChangeType; move_path?: string | null };
  diff: string;
}

export interface FileChange {
  type: 'fileChange';
  id: string;
  changes: Change[];
  status: ItemStatus;
}

export interface McpContent {
  type: string;
  text?: string;
  data?: string;
  mimeType?: string;
}

export interface McpToolCall {
  type: 'mcpToolCall';
  id: string;
  server: string;
  tool: string;
  arguments: unknown;
  status: ItemStatus;
  result?: { content?: McpContent[]; structuredContent?: unknown; isError?: boolean } | null;
  error?: { message: string } | null;
  progress?: string;
  /** The live view's last picture of this call. */
  frame?: LiveFrame;
}

export interface DynamicToolCall {
  type: 'dynamicToolCall';
  id: string;
  tool: string;
  arguments: unknown;
  status: ItemStatus;
  success?: boolean | null;
  contentItems?: { type: string; text?: string }[] | null;
}

export interface WebSearch {
  type: 'webSearch';
  id: string;
  query: string;
}

export interface CollabAgentToolCall {
  type: 'collabAgentToolCall';
  id: string;
  tool: string;
  prompt?: string | null;
  status: ItemStatus;
  agentsStates?: unknown;
}

export interface SubAgentActivity {
  type: 'subAgentActivity';
  id: string;
  kind: string;
}

export type NoteKind = '_error' | '_info' | '_note' | '_review';

export interface Note {
  type: NoteKind;
  id: string;
  message: string;
}

export interface UsageRecord {
  model: string;
  durationMs: number;
  requests: number;
  tokens: number;
  /** When the turn ended, in Unix milliseconds. */
  at: number;
}

export interface Usage extends UsageRecord {
  type: '_usage';
  id: string;
}

export type Item =
  | UserMessage
  | AgentMessage
  | Reasoning
  | CommandExecution
  | FileChange
  | McpToolCall
  | DynamicToolCall
  | WebSearch
  | CollabAgentToolCall
  | SubAgentActivity
  | Note
  | Usage;

/** A picture of what the assistant sees while it operates a browser or the desktop. */
export interface LiveFrame {
  kind: 'browser' | 'desktop';
  path: string;
  url: string | null;
  title: string | null;
  at: number;
  itemId: string | null;
}

const endedAs =
  (status: ItemStatus) =>
  (item: Item): Item =>
    'status' in item && item.status === 'inProgress' ? { ...item, status } : item;

/** For an item whose end will never be reported, so that it does not read as under way for good. */
export const cutShort = endedAs('failed');

/** For an item under way in a turn that the user stopped. A later report of its end still replaces it. */
export const stoppedShort = endedAs('stopped');

export const textsOf = (input: InputItem[]) =>
  input.flatMap((part) => (part.type === 'text' ? [part.text] : []));

/** The text that one of the model's tools answered. */
export const toolResultText = (call: DynamicToolCall) =>
  (call.contentItems ?? []).map((part) => part.text ?? '').join('');
