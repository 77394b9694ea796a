// What the model is told about a `publish_web` call, and the same read back for the transcript.
import { toolFailure, toolSuccess } from '../assistant/tools/tool';
import type { PublishedSite } from '../bridge';
import { errorText } from '../lib/errors';
import { findSiteLink } from './site';

const PUBLISHED = '已发布：';
const DELETED = '已删掉网站';
const FAILED = '没发布成：';
export const CANCELLED = '用户取消了，没有发布。别再追着问，等用户自己说。';
export const NOTHING_TO_DELETE = '这个会话还没有发布过网站，不用删。';
export const STOPPED = '这一轮停下了，没有发布。';
export const UNATTENDED =
  '定时运行的时候不能发布网页：要用户在电脑前点确认。在结果里告诉用户，回来以后说一声「发布」就行。';

export function publishedResult({ url, files, public_sets: sets }: PublishedSite) {
  const visible = sets.length > 0 ? `访客能看到的数据：${sets.join('、')}。` : '';
  const advice = '把链接告诉用户（可以直接发给别人）；以后要看收到的数据用 web_data。';
  return toolSuccess(`${PUBLISHED}${url}\n共 ${files} 个文件。${visible}${advice}`);
}

export const deletedResult = (url: string) => toolSuccess(`${DELETED} ${url}（网页和收到的数据都删了）。`);

export const failedResult = (error: unknown) => toolFailure(FAILED + errorText(error));

export type Outcome =
  | { kind: 'published'; link: string }
  | { kind: 'deleted'; link: string | undefined }
  | { kind: 'failed' | 'nothing'; text: string };

const QUIET_LINES: Record<string, string> = {
  [CANCELLED]: '已取消',
  [STOPPED]: '没有发布（这一轮停下了）',
  [UNATTENDED]: '定时运行时没有发布：要你在电脑前确认',
};

/** Null for a result that the user need not see. */
export function readOutcome(result: string): Outcome | null {
  const link = findSiteLink(result);
  if (result.startsWith(PUBLISHED) && link) return { kind: 'published', link };
  if (result.startsWith(DELETED)) return { kind: 'deleted', link };
  if (result.startsWith(FAILED))
    return { kind: 'failed', text: `没发布成功：${result.slice(FAILED.length)}` };
  const text = QUIET_LINES[result];
  return text ? { kind: 'nothing', text } : null;
}
