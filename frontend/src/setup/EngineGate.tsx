import { CloudOff, Download, KeyRound } from 'lucide-react';
import { useEffect } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { downloadButtonText, downloadedText } from '../lib/download';
import { openSettings } from '../lib/navigation';
import { downloadSize } from '../lib/sizes';
import { useStore } from '../lib/store';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Card, CardText } from '../ui/Card';
import { ProgressBar } from '../ui/Progress';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import { checkEngine, engineStore, installEngine, type EngineState } from './engine';

type Status = NonNullable<EngineState['status']>;

function offerText({ installed, missing, download_bytes }: Status): string {
  const size = downloadSize(download_bytes);
  if (!installed) return `约 ${size}，只需下载一次。下载完助手就能用。`;
  const users = missing.map((file) =>
    /^node(\.exe)?$/.test(file) ? '浏览器操控、桌面操控、生成图片' : file,
  );
  return `约 ${size}。${users.join('、')}需要它。`;
}

function DownloadCard({ status }: { status: Status }) {
  const store = useAssistantStore();
  const engine = useStore(engineStore);
  const { installing, progress, error } = engine;
  const download = () => installEngine().then(() => store.init());
  const missingTitle = status.installed ? '还差一个组件' : '助手还没下载';
  return (
    <Card
      icon={Download}
      title={installing ? '正在下载…' : missingTitle}
      aside={progress ? downloadedText(progress) : offerText(status)}
      actions={
        <Button variant="primary" disabled={installing} onClick={download}>
          {downloadButtonText(engine, progress?.share ?? null)}
        </Button>
      }
    >
      {installing && <ProgressBar label="下载进度" value={progress?.share ?? null} />}
      {error && <CardText danger>{error}</CardText>}
    </Card>
  );
}

/** What stands between the user and a working assistant, with the one button that removes it. */
export function EngineGate() {
  const status = useStore(engineStore, (engine) => engine.status);
  const keyMissing = useAssistant((state) => state.status?.has_key === false);
  const [retry, retrying] = useAction(checkEngine);
  useEffect(() => void checkEngine(), []);

  if (status === null) return null;
  if (status.complete)
    return (
      keyMissing && (
        <Card
          icon={KeyRound}
          title="助手还没配好"
          aside="导入激活码后会自动配置；也可以自己填一个 API Key。"
          actions={
            <Button variant="primary" onClick={() => openSettings('assistant')}>
              去设置
            </Button>
          }
        />
      )
    );
  if (status.available) return <DownloadCard status={status} />;
  return (
    <Card
      icon={CloudOff}
      title="助手组件暂时下载不了"
      actions={
        <Button disabled={retrying} onClick={retry}>
          重试
        </Button>
      }
    >
      {/* The words come first, and the detail below them. */}
      <CardText>{status.error ?? '联系管理员确认是否已为本平台发布引擎'}</CardText>
      <TechnicalDetail cause={status.error && status.cause} />
    </Card>
  );
}
