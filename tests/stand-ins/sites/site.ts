// What the stand-in sites service keeps about one site.
import { randomInt } from 'node:crypto';

/** A version whose files were announced, and perhaps have not all arrived. */
export interface Upload {
  sizes: Map<string, number>;
  files: Map<string, Buffer>;
  publicSets: string[] | null;
  title: string | null;
}

export interface VisitorRecord {
  id: number;
  data: unknown;
  created_at: string;
}

export interface Site {
  id: string;
  /** The id of the user whose it is. */
  owner: string;
  thread: string | null;
  title: string | null;
  publicSets: string[];
  disabled: boolean;
  uploads: Map<string, Upload>;
  /** What visitors get; null until the first publish. */
  files: Map<string, Buffer> | null;
  /** By data set, oldest first. */
  records: Map<string, VisitorRecord[]>;
}

export const newId = () => Array.from({ length: 10 }, () => randomInt(36).toString(36)).join('');

export function newSite(owner: string, thread: string | null, title: string | null): Site {
  const empty = { publicSets: [], disabled: false, uploads: new Map(), files: null, records: new Map() };
  return { id: newId(), owner, thread, title, ...empty };
}

/** The newest records of a set below the cursor `before`, and the cursor of the page after them. */
export function pageOf(site: Site, set: string, query: URLSearchParams) {
  const before = Number(query.get('before') ?? Infinity);
  const older = (site.records.get(set) ?? []).filter(({ id }) => id < before).reverse();
  const records = older.slice(0, Number(query.get('limit') ?? 50));
  return { records, next: older.length > records.length ? records.at(-1)!.id : null };
}
