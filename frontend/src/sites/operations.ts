// Carries out a `publish_web` call that the user has confirmed, and answers it.
import type { Core } from '../assistant/core';
import { folderOf } from '../assistant/selectors';
import type { AssistantState, Question } from '../assistant/state';
import { toolSuccess } from '../assistant/tools/tool';
import { native, type SiteFile } from '../bridge';
import { resolveLink } from '../lib/links';
import { readPublishCall } from './publishTool';
import { deletedResult, failedResult, NOTHING_TO_DELETE, publishedResult } from './results';
import { siteLink, siteOfThread } from './site';

/** What the user was shown when confirming. A phone shows none of it. */
export interface PublishOptions {
  files?: SiteFile[];
  publicData?: string[];
  siteId?: string;
}

export interface SiteOperations {
  /** Settles when the question is answered. A second call for one question joins the first. */
  publishAsk(question: Question, options?: PublishOptions): Promise<void>;
}

/** The path that a call's `folder` names. Throws for a network share, which is never looked at unasked. */
export function publishTarget(state: AssistantState, threadId: string, folder: string): string {
  const target = resolveLink(folder, folderOf(state, threadId));
  if (target === null) throw new Error(`不读网络上的文件：${folder}`);
  return target;
}

async function unpublish(threadId: string, siteId: string | undefined) {
  const site = siteId ? { id: siteId, url: siteLink(siteId) } : await siteOfThread(threadId);
  if (!site) return toolSuccess(NOTHING_TO_DELETE);
  await native.siteDelete(site.id);
  return deletedResult(site.url);
}

/** What createSites uses of the store. */
type SitesCore = Pick<Core, 'answer' | 'get' | 'patch' | 'thread'>;

export function createSites(core: SitesCore): SiteOperations {
  const runs = new Map<number, Promise<void>>();

  async function carryOut({ threadId, params }: Question, options: PublishOptions) {
    const call = readPublishCall(params.arguments);
    if (call.action === 'unpublish') return unpublish(threadId, options.siteId);
    const published = await native.sitePublish({
      thread: threadId,
      target: publishTarget(core.get(), threadId, call.folder),
      public: options.publicData ?? call.publicData,
      title: call.title,
      files: options.files ?? null,
    });
    return publishedResult(published);
  }

  async function run(question: Question, options: PublishOptions) {
    core.answer(question, await carryOut(question, options).catch(failedResult));
    runs.delete(question.key);
    core.patch({ publishing: [...runs.keys()] });
  }

  return {
    async publishAsk(question, options = {}) {
      const stillAsked = core.thread(question.threadId).asks.some(({ key }) => key === question.key);
      if (stillAsked && !runs.has(question.key)) {
        runs.set(question.key, run(question, options));
        core.patch({ publishing: [...runs.keys()] });
      }
      return runs.get(question.key);
    },
  };
}

// Screens ask these of the store.
declare module '../assistant/store' {
  interface AssistantStore extends SiteOperations {}
}
