import { useState } from 'react';
import { native, type VoiceStatus } from '../bridge';
import { downloadButtonText, type WholeProgress } from '../lib/download';
import { downloadSize } from '../lib/sizes';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { useLoad } from '../lib/useLoad';
import { Button } from '../ui/Button';
import { SettingsRow, StatusMark } from '../ui/SettingsRows';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import { installVoice } from './gate';
import { useDictation } from './useDictation';

function describe(status: VoiceStatus | null, error: string | null): string {
  if (error) return `暂时下载不了：${error}`;
  if (!status) return '检查中…';
  if (status.installed) return '已下载。在输入框里点麦克风说话，就在这台电脑上转成文字，不上传';
  return `没下载（约 ${downloadSize(status.download_bytes)}）。也可以第一次点输入框里的麦克风时再下`;
}

function DownloadButton({ status, onDone }: { status: VoiceStatus; onDone: () => void }) {
  const [progress, setProgress] = useState<WholeProgress | null>(null);
  const [download, downloading] = useAction(async () => {
    setProgress(null);
    await installVoice(status, setProgress).finally(onDone);
    showToast('语音组件下好了：在输入框里点麦克风就能说话输入');
  });
  return (
    <Button disabled={downloading} onClick={download}>
      {downloadButtonText({ installing: downloading, error: null }, progress?.share ?? null)}
    </Button>
  );
}

function RemoveButton({ onDone }: { onDone: () => void }) {
  const dictation = useDictation();
  const [confirming, setConfirming] = useState(false);
  const [remove, removing] = useAction(async () => {
    setConfirming(false);
    await dictation.settle(); // A removal would end it without a word, and leave its button lit.
    await native.voiceRemove().finally(onDone);
    showToast('语音组件已删除，下次点麦克风时会提示重新下载');
  });
  if (removing) return <Button disabled>删除中…</Button>;
  if (!confirming) return <Button onClick={() => setConfirming(true)}>删除</Button>;
  return (
    <>
      <Button variant="danger" onClick={remove}>
        确认删除
      </Button>
      <Button onClick={() => setConfirming(false)}>取消</Button>
    </>
  );
}

/** Among the components on the assistant's settings page. */
export function VoiceComponentRow() {
  const { value: status, error: unread, reload } = useLoad(native.voiceStatus);
  const error = unread ?? status?.error ?? null;
  return (
    <SettingsRow
      leading={<StatusMark status={status?.installed ? 'ok' : error ? 'failure' : 'absent'} />}
      title="语音输入"
      description={
        <>
          {describe(status, error)}
          <TechnicalDetail cause={!unread && status?.error && status.cause} />
        </>
      }
    >
      {error ? (
        <Button onClick={reload}>重试</Button>
      ) : (
        status &&
        (status.installed ? (
          <RemoveButton onDone={reload} />
        ) : (
          <DownloadButton status={status} onDone={reload} />
        ))
      )}
    </SettingsRow>
  );
}
