// Noticing that a thread's files changed, and saying so.
import type { FileFacts } from '../bridge';
import { dayAndTime } from '../lib/time';
import type { Mark, Marks } from './state';

export const isUnseen = (mark: Mark | undefined) => mark !== undefined && mark.seen < mark.mtime;

export interface Scan {
  at: number;
  /** The user has the thread's panel before their eyes. */
  watched: boolean;
  /** The scheduled task whose run has just ended. */
  by?: string;
}

/** The marks that the facts add or replace. Without `known` this is the first scan, which finds no news. */
export function newMarks(known: Marks | undefined, facts: FileFacts[], { at, watched, by }: Scan): Marks {
  const marks: Marks = {};
  for (const { path, kind, mtime } of facts) {
    if (!mtime || kind === 'missing' || kind === 'denied') continue;
    const old = known?.[path];
    if (!known) marks[path] = { mtime, seen: mtime };
    else if (!old) marks[path] = { mtime, seen: watched ? mtime : 0, at, fresh: true, by };
    else if (mtime > old.mtime) marks[path] = { mtime, seen: watched ? mtime : old.seen, at, by };
  }
  return marks;
}

/** The one line under a file's name. */
export function artifactNote(deleted: boolean, facts: FileFacts | undefined, mark: Mark | undefined): string {
  if (deleted) return '助手把它删了';
  if (facts?.kind === 'missing') return '文件不在了（可能被删了或挪走了）';
  if (facts?.kind === 'denied') return '没有权限读这个文件';
  if (mark?.at) {
    const author = mark.by ? `由定时任务「${mark.by}」` : '';
    return `${dayAndTime(mark.at)} ${author}${mark.fresh ? '生成' : '更新'}`;
  }
  return facts?.mtime ? `${dayAndTime(facts.mtime)} 修改` : '';
}
