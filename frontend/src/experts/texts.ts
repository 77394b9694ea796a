// Wording that several of the experts' screens share.
import type { Skill } from '../bridge';
import { calendarDate } from '../lib/time';
import { expertName } from './state';

export const EXPERT_GONE = '这位专家已经删了';
export const WAIT_FOR_TURN = '等这一轮做完再存';

export const methodsUsed = (experts: Skill[]) =>
  `用了${experts.map((skill) => `「${expertName(skill)}」`).join('、')}的方法`;

/** Follows "提炼中…"; empty until the model has begun. */
export const writtenSoFar = (chars: number) => (chars > 0 ? ` 已写 ${chars.toLocaleString('zh-CN')} 字` : '');

/** "11月3日前有效"; empty for a time that cannot be read. */
export function validUntil(expiry: string): string {
  const at = Date.parse(expiry);
  return Number.isNaN(at) ? '' : `${calendarDate(at)}前有效`;
}
