// The outputs' share of the assistant's snapshot.
import { asNumber, asRecord } from '../lib/json';
import { filterValues, mapValues } from '../lib/records';
import { readStored, readStoredJson } from '../lib/storage';

export const MARKS_KEY = 'zelvik.artifacts.marks';
export const OPEN_KEY = 'zelvik.artifacts.open';

/** What is known of one file's changes. Times are in Unix milliseconds. */
export interface Mark {
  mtime: number;
  /** The `mtime` that the user has seen; 0 for none. */
  seen: number;
  /** When a change was noticed. The first scan of a thread notices none. */
  at?: number;
  /** The change was the file's appearance. */
  fresh?: boolean;
  /** The scheduled task whose run made the change. */
  by?: string;
}

/** By path. */
export type Marks = Record<string, Mark>;

export interface ArtifactState {
  /** By thread id. */
  artifactMarks: Record<string, Marks>;
  artifactsOpen: boolean;
}

function isMark(value: unknown) {
  const { mtime, seen } = asRecord(value);
  return asNumber(mtime) !== null && asNumber(seen) !== null;
}

const readMarks = (stored: unknown) => filterValues(asRecord(stored), isMark) as Marks;

export const storedArtifactState = (): ArtifactState => ({
  artifactMarks: mapValues(asRecord(readStoredJson(MARKS_KEY)), readMarks),
  artifactsOpen: readStored(OPEN_KEY) === '1',
});

// The store keeps this slice in its snapshot.
declare module '../assistant/state' {
  interface AssistantState extends ArtifactState {}
}
