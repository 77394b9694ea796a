// The pieces that the publish card and the publish dialog share.
import { Folder } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { events, type PreparedSite, type Site, type SiteProgress } from '../bridge';
import { useEvent } from '../bridge/useEvent';
import { baseName } from '../lib/paths';
import { fileSize } from '../lib/sizes';
import type { Loading } from '../lib/useLoad';
import { Button } from '../ui/Button';
import { Disclosure } from '../ui/Disclosure';
import { Notice } from '../ui/Notice';
import { ProgressBar, Spinner } from '../ui/Progress';
import { SiteLink } from './SiteLink';
import styles from './sites.module.css';
import type { PublishCheck } from './useSite';

const MAX_SKIPPED_LISTED = 30;

export const publishVerb = (site: Site | null | undefined) => (site ? '更新' : '发布');

export function Working({ children }: { children: ReactNode }) {
  return (
    <p role="status" className={styles.working}>
      <Spinner />
      {children}
    </p>
  );
}

/** Shown in place of what a check has not delivered. */
export function PendingCheck({
  check,
  children = '正在检查网站和文件…',
}: {
  check: Loading<unknown>;
  children?: string;
}) {
  if (check.error === null) return <Working>{children}</Working>;
  const retry = (
    <Button size="small" onClick={check.reload}>
      重新检查
    </Button>
  );
  return (
    <Notice tone="danger" actions={retry}>
      {check.error}
    </Notice>
  );
}

function FileSummary({ prepared: { files, bytes, skipped } }: { prepared: PreparedSite }) {
  const unlisted = skipped.length - MAX_SKIPPED_LISTED;
  const left = skipped.length > 0 ? `，跳过 ${skipped.length} 个` : '';
  return (
    <Disclosure summary={`${files.length} 个文件 · ${fileSize(bytes)}${left}`}>
      <dl className={styles.files} tabIndex={0}>
        <dt>将上传</dt>
        {files.map(({ path, size }) => (
          <dd key={path}>
            <span>{path}</span>
            <span>{fileSize(size)}</span>
          </dd>
        ))}
        {skipped.length > 0 && <dt>已跳过（类型不支持或文件太大）</dt>}
        {skipped.slice(0, MAX_SKIPPED_LISTED).map((path) => (
          <dd key={path}>{path}</dd>
        ))}
        {unlisted > 0 && <dd>另有 {unlisted} 个没列出来</dd>}
      </dl>
    </Disclosure>
  );
}

/** Of the data that visitors send in through the pages, such as sign-ups: who may read which. */
function Audience({ who, sets }: { who: string; sets: string[] }) {
  if (sets.length === 0) return null;
  return (
    <p className={styles.line}>
      网页收到的{sets.join('、')}
      <span className={styles.side}>{who}</span>
    </p>
  );
}

/** What goes online, where to, and who can read which visitor data. */
export function PublishPlan({ prepared, site, publicSets }: PublishCheck & { publicSets: string[] }) {
  return (
    <div className={styles.plan}>
      <p className={styles.line} title={prepared.folder}>
        <Folder />
        <strong>{baseName(prepared.folder)}</strong>
        {prepared.entry !== 'index.html' && <span className={styles.side}>首页 {prepared.entry}</span>}
      </p>
      <FileSummary prepared={prepared} />
      <p className={styles.side}>
        {site ? '将更新这个网页，原链接仍然能用：' : '拿到链接的人都能打开，不会被搜索引擎收录。'}
        {site && <SiteLink url={site.url} />}
      </p>
      <Audience who="访客也能看" sets={publicSets} />
      <Audience
        who="只有你能看，访客看不到"
        sets={prepared.sets.filter((set) => !publicSets.includes(set))}
      />
    </div>
  );
}

function progressText(progress: SiteProgress | null, verb: string): string {
  if (!progress) return `正在${verb}网页…`;
  const { done, total } = progress;
  return done < total ? `已上传 ${done} / ${total} 个文件` : `文件已传完，正在完成${verb}…`;
}

/** Mount it when the upload starts. */
export function PublishProgress({ verb }: { verb: string }) {
  const [progress, setProgress] = useState<SiteProgress | null>(null);
  useEvent(events.siteProgress, setProgress);
  return (
    <div className={styles.plan}>
      <ProgressBar label="上传进度" value={progress && progress.done / progress.total} />
      <p role="status" className={styles.side}>
        {progressText(progress, verb)}
      </p>
    </div>
  );
}
