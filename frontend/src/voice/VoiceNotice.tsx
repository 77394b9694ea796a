import { CloudOff, Download, Mic, MicOff } from 'lucide-react';
import { downloadButtonText, downloadedText } from '../lib/download';
import { downloadSize } from '../lib/sizes';
import { useStore } from '../lib/store';
import { Button } from '../ui/Button';
import { Card, CardText } from '../ui/Card';
import { ProgressBar } from '../ui/Progress';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import type { Gate, Offer } from './gate';
import { useDictation } from './useDictation';

function OfferCard({ gate, offer, bytes }: { gate: Gate; offer: Offer; bytes: number }) {
  const { installing, progress, error } = offer;
  const promise = `约 ${downloadSize(bytes)}，只下一次。说的话就在这台电脑上转成文字，不上传。`;
  return (
    <Card
      icon={Download}
      title={installing ? '正在下载语音组件…' : '语音输入要先下载识别组件'}
      aside={progress ? downloadedText(progress) : promise}
      actions={
        <>
          {!installing && <Button onClick={gate.close}>以后再说</Button>}
          <Button variant="primary" disabled={installing} onClick={gate.install}>
            {downloadButtonText(offer, progress?.share ?? null)}
          </Button>
        </>
      }
    >
      {installing && <ProgressBar label="下载进度" value={progress?.share ?? null} />}
      {error && <CardText danger>{error}</CardText>}
    </Card>
  );
}

function GateCard({ gate }: { gate: Gate }) {
  const offer = useStore(gate.offer);
  if (!offer) return null;
  const { status, error } = offer;
  if (!status && error === null) return <Card icon={Mic} title="语音输入" aside="正在查语音组件…" />;
  if (status && !status.error) return <OfferCard gate={gate} offer={offer} bytes={status.download_bytes} />;
  return (
    <Card
      icon={CloudOff}
      title="语音组件暂时下载不了"
      actions={
        <>
          <Button onClick={gate.close}>关闭</Button>
          <Button onClick={gate.open}>重试</Button>
        </>
      }
    >
      <CardText>{error || '稍后再试'}</CardText>
      <TechnicalDetail cause={status?.error && status.cause} />
    </Card>
  );
}

/** Above the composer: what went wrong with a dictation, or the download that it needs. */
export function VoiceNotice() {
  const { state, gate, dismissProblem } = useDictation();
  const problem = useStore(state, (now) => now.problem);
  if (problem === null) return <GateCard gate={gate} />;
  return (
    <Card
      role="alert"
      tone="attention"
      icon={MicOff}
      title="语音输入用不了"
      aside={problem}
      actions={<Button onClick={dismissProblem}>知道了</Button>}
    />
  );
}
