// What the screens ask about a site before they show it or publish to it.
import { useCallback, useEffect, useReducer, useState } from 'react';
import { useAssistant } from '../assistant/context';
import { native, type PreparedSite, type Site } from '../bridge';
import { errorText } from '../lib/errors';
import { useLoad } from '../lib/useLoad';
import { siteOfThread } from './site';

/** The thread's site, looked up while `wanted` and again around each publishing. A failure changes nothing. */
export function useThreadSite(threadId: string, wanted: boolean) {
  const [site, setSite] = useState<Site | null>(null);
  const [reloads, reload] = useReducer((count: number) => count + 1, 0);
  const publishing = useAssistant((state) => state.publishing.length);
  useEffect(() => {
    if (!wanted) return;
    let current = true;
    siteOfThread(threadId).then(
      (found) => current && setSite(found),
      () => {},
    );
    return () => void (current = false);
  }, [threadId, wanted, publishing, reloads]);
  return { value: wanted ? site : null, reload };
}

const failingWith = (heading: string) => (error: unknown) => {
  throw new Error(`${heading}：${errorText(error)}`);
};

const lookUp = (threadId: string) =>
  siteOfThread(threadId).catch(failingWith('没能查到这个会话发布过的网站'));

export interface PublishCheck {
  prepared: PreparedSite;
  /** The one that would be updated. */
  site: Site | null;
}

/** What publishing would do. `target` must keep its identity, and may throw. */
export function usePublishCheck(threadId: string, target: () => string) {
  const check = useCallback(async (): Promise<PublishCheck> => {
    const prepare = async () => native.sitePrepare(target());
    const [prepared, site] = await Promise.all([
      prepare().catch(failingWith('没能读取要发布的文件')),
      lookUp(threadId),
    ]);
    return { prepared, site };
  }, [threadId, target]);
  return useLoad(check);
}

export function useRemovalCheck(threadId: string) {
  return useLoad(useCallback(async () => ({ site: await lookUp(threadId) }), [threadId]));
}
