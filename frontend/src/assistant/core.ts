// What the store's modules, and features in other folders, see of one another. A module is a
// function of `Core` that answers its operations; while being made it may only read and listen, and
// app/assistantStore.ts fails one that does more.
import type { Unlisten } from '../bridge';
import type { Store } from '../lib/store';
import type { Emitter } from '../lib/emitter';
import type { InputItem, Item, NoteKind } from './items';
import type { ApprovalMode } from './modes';
import type { Notifications, RequestId, Requests, ServerRequestParams, Turn } from './protocol';
import type { AskPicture, AssistantState, Question, ThreadState } from './state';
import type { AssistantStore, SendRequest } from './store';
import type { Streams } from './streams';
import type { ModelTool } from './tools/tool';

export interface AssistantEvents {
  /** The workspace opened. */
  opened: [];
  /** The workspace closes: the user signed out. The agent can still be spoken to. */
  closing: [];
  closed: [];
  /** The agent is ready, and the threads have been listed. */
  connected: [];
  /** The agent's turns and questions are gone, because it ended by itself or was stopped. */
  disconnected: [cause: 'exited' | 'stopped'];
  threadLoaded: [threadId: string];
  /** The user opened the thread or looked at it again. */
  threadSeen: [threadId: string];
  /** An item started, completed, or came with the thread's history. */
  itemSeen: [threadId: string, item: Item];
  /** Text was streamed into `item`. The snapshot does not change for that; read `streams.latest`. */
  itemStreamed: [threadId: string, item: Item];
  /** The message stands in its thread. */
  messageSent: [threadId: string, request: SendRequest];
  turnCompleted: [threadId: string, outcome: TurnOutcome];
  questionAsked: [question: Question];
  /** Answered, refused, or withdrawn by the agent. */
  questionSettled: [question: Question];
}

export interface TurnOutcome {
  turn: Turn;
  /** What the user is told about a failed turn. */
  error: string | null;
  /** A scheduled run held the thread. */
  scheduled: boolean;
}

export interface CoreBase extends Store<AssistantState>, Emitter<AssistantEvents> {
  streams: Streams;
  /** The tools that every new thread gives the model, in the order that the model is given them. */
  tools: readonly ModelTool[];
  /** The agent's notifications, for the store's own modules. */
  agent: Emitter<{ [Method in keyof Notifications]: [Notifications[Method]] }>;
  /** Ends a subscription when the workspace closes. */
  untilClosing(unlisten: Unlisten | Promise<Unlisten>): void;
  thread(id: string): ThreadState;
  patchThread(id: string, fields: Partial<ThreadState>): void;
}

export interface ConnectionInternals {
  /** Rejects with "助手还没准备好" while no agent runs. */
  request<Method extends keyof Requests>(
    method: Method,
    params: Requests[Method][0],
  ): Promise<Requests[Method][1]>;
  /** Restarts the agent now, or once it has nothing in hand. */
  restartForSettings(): Promise<void>;
}

export interface NewThread {
  cwd: string;
  model: string;
  mode: ApprovalMode;
  preview: string;
  name?: string;
}

export interface ThreadInternals {
  listThreads(): Promise<void>;
  /** Reads the thread's history, once. Rejects on failure. */
  loadThread(id: string): Promise<void>;
  /** Has this agent process take the thread up, which it must before a turn can start there. */
  makeLive(id: string): Promise<void>;
  markNotLive(id: string): void;
  startThread(thread: NewThread): Promise<string>;
  /** Rejects on failure. */
  nameThread(id: string, name: string): Promise<void>;
  /** Whether the user has the thread before their eyes, in any window. */
  isLookingAt(id: string): boolean;
}

export interface TranscriptInternals {
  findItem(threadId: string, itemId: string): Item | undefined;
  /** Adds the item, or merges it into the one with its id. */
  putItem(threadId: string, item: Item): void;
  note(threadId: string, kind: NoteKind, message: string, id?: string): void;
  /** Shows the input until the agent's own copy of it arrives. */
  echo(threadId: string, input: InputItem[]): void;
  dropEchoes(threadId: string): void;
}

export interface NewTurn {
  threadId: string;
  input: InputItem[];
  model: string;
  effort: string;
  mode: ApprovalMode;
  cwd?: string;
}

export interface TurnInternals {
  /** Answers the turn's id. */
  startTurn(turn: NewTurn): Promise<string>;
  /** The mode that decides what is asked in the thread right now. */
  modeOf(threadId: string): ApprovalMode;
}

export interface CompactionInternals {
  /** Settles when the thread's compaction ends; at once when none runs. */
  awaitCompaction(threadId: string): Promise<void>;
  isCompacting(threadId: string): boolean;
  /** Takes a completed turn: ends or starts a compaction. True when the thread needs no other note. */
  compactAfter(threadId: string, turn: Turn): boolean;
  /** What to tell the user about a turn's error. */
  failureText(threadId: string, error: Turn['error']): string;
}

export interface QuestionInternals {
  onServerRequest(method: string, params: ServerRequestParams, requestId: RequestId): Promise<object>;
  /** Answers the question with an error. */
  refuse(question: Question, text: string): void;
  showAskPicture(threadId: string, ask: string, picture: AskPicture): void;
  /** The tool server saw the QR code scanned or the step done, so its question is moot. */
  finishAsk(threadId: string, ask: string): void;
}

export interface ProjectInternals {
  /** Reads the status into the snapshot. */
  loadStatus(): Promise<void>;
  mergeProjects(): void;
}

export interface ModelInternals {
  loadModels(): Promise<void>;
}

/** A feature in another folder adds what its module offers the others by merging it in (`declare module`). */
export interface Core
  extends
    Omit<AssistantStore, 'streams'>,
    CoreBase,
    ConnectionInternals,
    ThreadInternals,
    TranscriptInternals,
    TurnInternals,
    CompactionInternals,
    QuestionInternals,
    ProjectInternals,
    ModelInternals {}
