// The assistant's snapshot. It is replaced as a whole on every change, except for streamed text
// (see streams.ts); what did not change keeps its identity.
import type { AssistantStatus } from '../bridge';
import type { Item, LiveFrame } from './items';
import type { ApprovalMode } from './modes';
import { storedPreferences } from './preferences';
import type { RequestId, ServerRequestParams, ThreadSummary } from './protocol';

export type AssistantPhase = 'loading' | 'setup' | 'starting' | 'ready' | 'stopped';

export interface Attachment {
  path: string;
  kind: 'image' | 'file' | 'folder';
  size: number;
}

/** A request of the agent that waits for the user. Plain data, so that it can cross to other windows. */
export interface Question {
  key: number;
  threadId: string;
  method: string;
  params: ServerRequestParams;
  requestId: RequestId;
}

/** The newest picture of a QR code or of a step that the user does in the browser. */
export interface AskPicture {
  path: string;
  message: string | null;
  url: string | null;
  title: string | null;
}

export interface TurnUsage {
  requests: number;
  tokens: number;
  model: string;
  /** Unix milliseconds. */
  startedAt: number;
}

export interface ThreadState {
  /** A streaming item's text is behind here until it completes: show it through `useLiveItem`. */
  items: Item[];
  asks: Question[];
  busy: boolean;
  turnId: string | null;
  loaded: boolean;
  /** Why the last attempt to open the thread failed. */
  loadError: string | null;
  /** Known once loaded, even for a thread that is too old to be listed. */
  cwd: string | null;
  /** Unix seconds of the first turn. */
  startedAt: number | null;
  /** How many command approvals the user has answered. */
  approvals: number;
  turnUsage: TurnUsage | null;
  unread: boolean;
  /** At most one of each kind, the newest last. */
  frames: LiveFrame[];
  /** By ask id. */
  qr: Record<string, AskPicture>;
  desktopStopped: boolean;
  /** Set while a scheduled run holds the thread. */
  taskRun: { taskId: string; approval: ApprovalMode } | null;
}

export const EMPTY_THREAD: ThreadState = {
  items: [],
  asks: [],
  busy: false,
  turnId: null,
  loaded: false,
  loadError: null,
  cwd: null,
  startedAt: null,
  approvals: 0,
  turnUsage: null,
  unread: false,
  frames: [],
  qr: {},
  desktopStopped: false,
  taskRun: null,
};

/** The store's own share of the snapshot. */
export interface StoreState {
  phase: AssistantPhase;
  error: string | null;
  /** The agent's own line when it last failed to store a conversation; null once the user has read it. */
  unsaved: string | null;
  status: AssistantStatus | null;
  /** Tool server → its last startup status. */
  mcp: Record<string, string>;

  /** Newest first. */
  threads: ThreadSummary[];
  threadStates: Record<string, ThreadState>;
  /** The thread on screen; null for a new chat. */
  activeId: string | null;
  /** Threads whose session window is visible and focused. */
  watchedThreads: string[];
  /** Ids of the user messages that were sent from a phone. */
  fromPhone: string[];
  projects: string[];

  model: string;
  effort: string;
  mode: ApprovalMode;
  models: string[];
  /** How many of `models` lead the list. */
  featuredModels: number;
  effortOptions: Record<string, string[]>;

  draft: string;
  /** The folder that a new chat will use. */
  draftCwd: string;
  attachments: Attachment[];

  debug: boolean;
  paletteOpen: boolean;
}

/**
 * The whole snapshot. A feature in another folder adds its slice by merging it into this interface
 * (`declare module`), and its first value through `initialState` in app/assistantStore.ts.
 */
export interface AssistantState extends StoreState {}

/** The features' slices of the snapshot. */
export type FeatureState = Omit<AssistantState, keyof StoreState>;

export const initialState = (features: FeatureState): AssistantState => ({
  phase: 'loading',
  error: null,
  unsaved: null,
  status: null,
  mcp: {},
  threads: [],
  threadStates: {},
  activeId: null,
  watchedThreads: [],
  projects: [],
  model: 'gpt-6.1-sol',
  models: [],
  featuredModels: 0,
  effortOptions: {},
  draft: '',
  draftCwd: '',
  attachments: [],
  paletteOpen: false,
  ...storedPreferences(),
  ...features,
});
