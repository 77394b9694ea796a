// What a session window and the main window say to each other. There is one store, in the main
// window; a session window mirrors one thread of it and forwards what the user does.
import type { Item } from '../assistant/items';
import type { ThreadSummary } from '../assistant/protocol';
import type { AssistantState, ThreadState } from '../assistant/state';
import { event } from '../bridge';

export interface SessionAddress {
  label: string;
  /** The window's thread. */
  tid: string;
}

export interface SessionCall extends SessionAddress {
  id: number;
  method: string;
  args: unknown[];
}

export interface SessionReply {
  id: number;
  ok: boolean;
  value?: unknown;
  error?: string;
}

export type ThreadMeta = Omit<ThreadState, 'items'>;

export interface ThreadPatch {
  /** Everything that was sent before is void. */
  reset?: boolean;
  upserts?: Item[];
  /** Every item's id, when the order changed. */
  order?: string[];
  /** Items that grew by streaming. Of an answer only the new words travel. */
  streamed?: (Item | { id: string; appended: string })[];
  meta?: Partial<ThreadMeta>;
}

/** Each member is there only when it changed since the last push to that window. */
export interface SessionState {
  /** With a full state only. */
  defaults?: Pick<AssistantState, 'model' | 'effort' | 'mode' | 'draftCwd'>;
  globals?: Partial<AssistantState>;
  /** Members of the snapshot, cut down to this thread. */
  scoped?: Partial<AssistantState>;
  thread?: ThreadPatch;
  othersBusy?: number;
  /** For a thread that is too old for the main window's list. */
  summary?: ThreadSummary | null;
  /** Why the thread cannot be shown. */
  missing?: string | null;
}

/** What the windows send one another. The native side only passes them on. */
export const windowEvents = {
  sessionHello: event<SessionAddress>('session://hello'),
  sessionState: event<SessionState>('session://state'),
  sessionCall: event<SessionCall>('session://call'),
  sessionReply: event<SessionReply>('session://reply'),
  sessionWatch: event<SessionAddress & { watching: boolean }>('session://watch'),
  sessionHostReady: event('session://host-ready'),
};
