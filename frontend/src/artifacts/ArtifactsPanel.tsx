import { X } from 'lucide-react';
import { useState } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { PublishDialog } from '../sites/PublishDialog';
import { SiteBox } from '../sites/SiteBox';
import { useThreadSite } from '../sites/useSite';
import { IconButton } from '../ui/Button';
import { ColumnHeader } from '../ui/ColumnHeader';
import { Disclosure } from '../ui/Disclosure';
import { ArtifactRow } from './ArtifactRow';
import styles from './ArtifactsPanel.module.css';
import { artifactsOf, isPage, type Artifact } from './list';
import { isUnseen } from './marks';
import { useFilesOnDisk, useMarkingSeen } from './usePanel';

/** Unfolds by itself for news, and stays so once the news has been seen. */
function useEditedOpen(hasNews: boolean, alone: boolean) {
  const [chosen, setChosen] = useState<boolean | null>(null);
  if (hasNews && chosen === null) setChosen(true);
  return { open: chosen ?? alone, onToggle: setChosen };
}

export function ArtifactsPanel({ threadId }: { threadId: string }) {
  const store = useAssistantStore();
  const artifacts = useAssistant((state) => artifactsOf(state, threadId));
  const marks = useAssistant((state) => state.artifactMarks[threadId]);
  const { facts, versions, reload } = useFilesOnDisk(threadId, artifacts);
  const site = useThreadSite(threadId, artifacts.some(isPage));
  const [pageToPublish, setPageToPublish] = useState<string | null>(null);
  useMarkingSeen(threadId);

  const delivered = artifacts.filter(({ kind }) => kind === 'delivered');
  const edited = artifacts.filter(({ kind }) => kind === 'edited');
  const editedNews = edited.some(({ path, deleted }) => !deleted && isUnseen(marks?.[path]));
  const editedFold = useEditedOpen(editedNews, delivered.length === 0);

  const rows = (listed: Artifact[]) => (
    <ul>
      {listed.map((artifact) => (
        <ArtifactRow
          key={artifact.path}
          artifact={artifact}
          facts={facts[artifact.path]}
          mark={marks?.[artifact.path]}
          versions={versions[artifact.path] ?? []}
          hasSite={site.value !== null}
          onPublish={() => setPageToPublish(artifact.path)}
          onRestored={reload}
        />
      ))}
    </ul>
  );

  const close = () => store.toggleArtifacts(false);
  return (
    <>
      {/* Shown only where the panel lies over the chat, which it dims; a press beside the panel closes it. */}
      <div aria-hidden className={styles.scrim} onClick={close} />
      <aside aria-label="产出" className={styles.panel}>
        <ColumnHeader title={`产出 ${artifacts.length}`}>
          <IconButton icon={X} label="收起" onClick={close} />
        </ColumnHeader>
        <div className={styles.body}>
          {site.value && <SiteBox site={site.value} onDeleted={site.reload} />}
          {rows(delivered)}
          {edited.length > 0 && (
            <Disclosure
              className={styles.edited}
              summary={
                <span title="助手写过、改过，但没在回复里交给你的">过程中改过的 · {edited.length}</span>
              }
              {...editedFold}
            >
              {rows(edited)}
            </Disclosure>
          )}
        </div>
        {pageToPublish !== null && (
          <PublishDialog
            threadId={threadId}
            target={pageToPublish}
            onPublished={site.reload}
            onClose={() => setPageToPublish(null)}
          />
        )}
      </aside>
    </>
  );
}
