import { X } from 'lucide-react';
import { installProgress } from '../account/installProgress';
import { native } from '../bridge';
import { refresh, statusStore } from '../lib/status';
import { createStore, useStore } from '../lib/store';
import { showToast, toastError } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button, IconButton } from '../ui/Button';
import { Notice } from '../ui/Notice';
import styles from './UpdateBanner.module.css';

const dismissedVersion = createStore<string | null>(null);

async function install() {
  showToast('正在下载并安装，完成后会自动重启…');
  await native.installUpdate().catch((error) => {
    toastError(error);
    return refresh();
  });
}

async function checkAndInstall() {
  const { available } = await native.checkUpdate();
  await refresh();
  if (available) await install();
  else showToast('服务端要求的版本还没有发布，请联系管理员');
}

/** Offers a new version above the workspace; insists when the server no longer supports this one. */
export function UpdateBanner() {
  const update = useStore(statusStore, (status) => status.update);
  const outdated = useStore(statusStore, (status) => status.outdated);
  const minVersion = useStore(statusStore, (status) => status.profile?.min_version);
  const appVersion = useStore(statusStore, (status) => status.app_version);
  const dismissed = useStore(dismissedVersion) === update.version;
  const [act, acting] = useAction(update.available ? install : checkAndInstall);
  const progress = installProgress(update);
  const button = (
    <Button variant="primary" size="small" disabled={acting || update.installing} onClick={act}>
      {progress?.label ?? (update.available ? '立即更新' : '检查更新')}
    </Button>
  );

  if (outdated) {
    return (
      <Notice banner tone="danger" actions={button}>
        <strong className={styles.title}>当前版本过低</strong>
        {`服务端要求至少 ${minVersion}，你在用 ${appVersion}。请尽快更新，否则可能无法正常连接。`}
      </Notice>
    );
  }
  if (!update.available || dismissed) return null;
  const actions = (
    <>
      {button}
      <IconButton
        icon={X}
        size="small"
        label="稍后再说"
        onClick={() => dismissedVersion.set(update.version)}
      />
    </>
  );
  return (
    <Notice banner actions={actions}>
      <p className={styles.oneLine} title={update.notes ?? undefined}>
        <strong className={styles.title}>新版本 {update.version} 可用</strong>
        {progress?.detail ?? update.notes}
      </p>
    </Notice>
  );
}
