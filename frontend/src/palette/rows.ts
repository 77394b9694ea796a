// What the palette lists, whatever its source.
import type { LucideIcon } from 'lucide-react';
import type { AssistantState } from '../assistant/state';
import type { AssistantStore } from '../assistant/store';
import type { RemoteStatus, SearchHit, Skill } from '../bridge';

/** A text in three parts, of which the middle one is highlighted. */
export type Marked = [before: string, match: string, after: string];

export interface Row {
  key: string;
  icon: LucideIcon;
  /** Whose picture stands in place of the icon. */
  expert?: Skill;
  title: string;
  snippet?: Marked;
  side?: string;
  run(store: AssistantStore): unknown;
}

/** All that rows are made from. */
export interface Search {
  /** Trimmed. */
  query: string;
  state: AssistantState;
  remote: RemoteStatus | null;
  /** The conversations whose text holds the query; null while they are being looked for. */
  hits: SearchHit[] | null;
  now: number;
}

export const matches = (query: string, ...texts: string[]) =>
  texts.some((text) => text.toLowerCase().includes(query.toLowerCase()));

/** The text cut at each occurrence of the query, which are the parts at odd positions. */
export const splitAtMatches = (text: string, query: string) =>
  query === '' ? [text] : text.split(new RegExp(`(${query.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')})`, 'i'));
