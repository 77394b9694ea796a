import { FolderOpen, Globe, History, MessageSquareText } from 'lucide-react';
import { useState } from 'react';
import type { FileFacts, FileVersion } from '../bridge';
import { openPath } from '../lib/links';
import { showItem } from '../assistant/jump';
import { showToast } from '../lib/toast';
import { Dot } from '../ui/Badge';
import { Button, IconButton } from '../ui/Button';
import styles from './ArtifactsPanel.module.css';
import { isPage, type Artifact } from './list';
import { artifactNote, isUnseen } from './marks';
import type { Mark } from './state';
import { Thumbnail } from './Thumbnail';
import { VersionList } from './VersionList';

interface ArtifactRowProps {
  artifact: Artifact;
  /** Undefined until the disk has been read. */
  facts: FileFacts | undefined;
  mark: Mark | undefined;
  versions: FileVersion[];
  hasSite: boolean;
  onPublish: () => void;
  onRestored: () => void;
}

export function ArtifactRow({
  artifact,
  facts,
  mark,
  versions,
  hasSite,
  onPublish,
  onRestored,
}: ArtifactRowProps) {
  const { path, name } = artifact;
  const [historyShown, setHistoryShown] = useState(false);
  // A deleted file that is there again, as after a restore, is not gone.
  const gone = facts ? facts.kind === 'missing' : artifact.deleted;
  const note = artifactNote(artifact.deleted && gone, facts, mark);
  return (
    <li aria-label={name}>
      <div className={styles.row}>
        <button
          type="button"
          className={styles.file}
          title={path}
          disabled={gone}
          onClick={() => openPath(path)}
        >
          <Thumbnail small facts={facts ?? { path, name, kind: 'missing' }} />
          <span className={styles.text}>
            <span className={styles.name}>{name}</span>
            <span className={styles.note}>{note}</span>
          </span>
          {!artifact.deleted && isUnseen(mark) && <Dot label="有更新，你还没看" />}
        </button>
        <div className={styles.actions}>
          {!gone && (
            <IconButton
              size="small"
              icon={FolderOpen}
              label="在文件夹中显示"
              onClick={() => openPath(path, true)}
            />
          )}
          <IconButton
            size="small"
            icon={MessageSquareText}
            label="跳到产出它的那条消息"
            onClick={() => showItem(artifact.lastItem) || showToast('那条消息不在现在显示的范围里')}
          />
          {versions.length > 0 && (
            <IconButton
              size="small"
              icon={History}
              label={`历史版本（${versions.length} 份）`}
              aria-expanded={historyShown}
              onClick={() => setHistoryShown(!historyShown)}
            />
          )}
        </div>
        {isPage(artifact) && !gone && (
          <Button
            size="small"
            icon={Globe}
            className={styles.publish}
            title={hasSite ? '把改过的网页再发布一次（链接不变）' : '发布成网页：得到一个谁都能打开的链接'}
            onClick={onPublish}
          >
            {hasSite ? '更新网站' : '发布'}
          </Button>
        )}
      </div>
      {historyShown && <VersionList path={path} versions={versions} onRestored={onRestored} />}
    </li>
  );
}
