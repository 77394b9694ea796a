import { installProgress } from '../account/installProgress';
import { native, type UpdateStatus } from '../bridge';
import { refresh, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { showToast, toastError } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { AppIcon } from '../ui/AppIcon';
import { Button } from '../ui/Button';
import { ProgressBar } from '../ui/Progress';
import { SettingsBlock, SettingsGroup, SettingsRow } from '../ui/SettingsRows';

function UpdateRows({ update }: { update: UpdateStatus }) {
  const progress = installProgress(update);
  return (
    <>
      {update.available && (
        <SettingsRow title={`发现新版本 ${update.version}`} description={update.notes}>
          <Button
            variant="primary"
            disabled={update.installing}
            onClick={() => native.installUpdate().catch(toastError)}
          >
            {progress?.label ?? '更新并重启'}
          </Button>
        </SettingsRow>
      )}
      {progress && (
        <SettingsBlock>
          <ProgressBar
            label={progress.label}
            value={progress.percent === undefined ? null : progress.percent / 100}
          />
          {progress.detail}
        </SettingsBlock>
      )}
      {!update.available && update.error && <SettingsRow title="上次检查失败" description={update.error} />}
    </>
  );
}

export function AboutPage() {
  const version = useStore(statusStore, (status) => status.app_version);
  const coreVersion = useStore(statusStore, (status) => status.core_version);
  const update = useStore(statusStore, (status) => status.update);
  const [check, checking] = useAction(async () => {
    const found = await native.checkUpdate();
    showToast(found.available ? `发现新版本 ${found.version}` : '已是最新版本');
    await refresh();
  });
  return (
    <SettingsGroup title="版本">
      <SettingsRow
        leading={<AppIcon size={36} />}
        title="TarvoZelvik"
        description={coreVersion ? `${version} · 内核 ${coreVersion}` : version}
      >
        <Button disabled={checking || update.installing} onClick={check}>
          {checking ? '检查中…' : '检查更新'}
        </Button>
      </SettingsRow>
      <UpdateRows update={update} />
    </SettingsGroup>
  );
}
