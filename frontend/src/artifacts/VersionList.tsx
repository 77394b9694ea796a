import { useState } from 'react';
import { native, type FileVersion } from '../bridge';
import { fileSize } from '../lib/sizes';
import { dayAndTime } from '../lib/time';
import { showToast, toastError, toastFailure } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import styles from './ArtifactsPanel.module.css';

interface VersionListProps {
  path: string;
  versions: FileVersion[];
  onRestored: () => void;
}

export function VersionList({ path, versions, onRestored }: VersionListProps) {
  const [confirming, setConfirming] = useState<string | null>(null);
  const open = ({ id }: FileVersion) => native.artifactOpenVersion(path, id).catch(toastError);
  const [restore, restoring] = useAction(async ({ id, at }: FileVersion) => {
    await native.artifactRestore(path, id);
    showToast(`已恢复成 ${dayAndTime(at)} 的版本（恢复前的那份也存下来了）`);
    setConfirming(null);
    onRestored();
  }, toastFailure('没恢复成'));

  // The second button stays in place, so that the keyboard focus rests on the harmless choice.
  const buttons = (version: FileVersion) =>
    confirming === version.id ? (
      <>
        <Button size="small" variant="primary" disabled={restoring} onClick={() => restore(version)}>
          确定恢复
        </Button>
        <Button size="small" variant="quiet" disabled={restoring} onClick={() => setConfirming(null)}>
          取消
        </Button>
      </>
    ) : (
      <>
        <Button size="small" variant="quiet" onClick={() => open(version)}>
          打开
        </Button>
        <Button
          size="small"
          variant="quiet"
          title="恢复前，现在这份会先存一份"
          onClick={() => setConfirming(version.id)}
        >
          恢复
        </Button>
      </>
    );

  return (
    <section aria-label="历史版本" className={styles.versions}>
      <p className={styles.note}>历史版本 · 定时任务每次运行前存一份，留最近 5 份</p>
      <ul>
        {versions.map((version) => (
          <li key={version.id} className={styles.version}>
            <span>{dayAndTime(version.at)}</span>
            {buttons(version)}
            <span className={styles.note}>
              {[version.label, fileSize(version.size)].filter(Boolean).join(' · ')}
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
