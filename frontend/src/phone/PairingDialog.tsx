import { Check, Smartphone } from 'lucide-react';
import { useState } from 'react';
import { useNow } from '../lib/useNow';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { QrCode } from '../ui/QrCode';
import { DecisionCard } from './DecisionCard';
import styles from './phone.module.css';
import { isOnline } from './status';
import { countdown, secondsLeft } from './texts';
import { usePairing, type Pairing } from './usePairing';

const QR_SIZE = 232;

/** What stands in the square while there is no code to scan. */
function placeholder({ status, offer, error }: Pairing): string {
  if (error) return '生成失败';
  if (offer) return '已过期';
  if (isOnline(status)) return '生成中…';
  return status?.state === 'error' ? '连不上中继' : '正在连接…';
}

function offerLine({ status, offer, error }: Pairing, now: number): string {
  if (error) return error;
  if (status?.state === 'error') return `暂时连不上中继（${status.error || '网络问题'}），会自动重试`;
  if (!isOnline(status)) return status?.enabled ? '正在连接中继…' : '正在打开手机远程…';
  if (!offer) return '';
  return secondsLeft(offer.expires, now) > 0 ? `${countdown(offer.expires, now)} 后失效` : '二维码已经过期了';
}

function Offer({ pairing, qr, now }: { pairing: Pairing; qr: string | undefined; now: number }) {
  const { status, offer, error, generate } = pairing;
  const expired = offer !== undefined && qr === undefined;
  return (
    <div className={styles.stage}>
      <div className={styles.square} style={{ width: QR_SIZE, height: QR_SIZE }}>
        {qr ? <QrCode text={qr} size={QR_SIZE} label="配对二维码" /> : placeholder(pairing)}
      </div>
      {qr && <p>打开 iPhone 上的 Zelvik，扫一扫这个二维码</p>}
      <p className={error ? styles.error : styles.side}>{offerLine(pairing, now)}</p>
      {(error || expired) && isOnline(status) && <Button onClick={generate}>重新生成</Button>}
    </div>
  );
}

function Paired({ name, onClose }: { name: string; onClose: () => void }) {
  return (
    <div className={styles.stage}>
      <Check className={styles.outcome} data-good />
      <h3>已经连上「{name}」</h3>
      <p className={styles.side}>以后在这台手机上打开 Zelvik，就能看到这台电脑上的会话。</p>
      <div className={styles.buttons}>
        <Button variant="primary" onClick={onClose}>
          完成
        </Button>
      </div>
    </div>
  );
}

function Spent({ pairing, onClose }: { pairing: Pairing; onClose: () => void }) {
  return (
    <div className={styles.stage}>
      <Smartphone className={styles.outcome} />
      <h3>{pairing.refused ? '这次配对没有通过' : '这张二维码已经用过了'}</h3>
      <p className={styles.side}>{pairing.error ?? '要配手机，重新生成一个二维码再扫。'}</p>
      <div className={styles.buttons}>
        <Button onClick={onClose}>关闭</Button>
        <Button variant="primary" onClick={pairing.generate}>
          重新生成二维码
        </Button>
      </div>
    </div>
  );
}

function Stage({ pairing, onClose }: { pairing: Pairing; onClose: () => void }) {
  const { status, offer, asking, paired, refused, decide } = pairing;
  const now = useNow(1000);
  const qr = offer && secondsLeft(offer.expires, now) > 0 ? offer.qr : undefined;
  if (paired) return <Paired name={paired.name} onClose={onClose} />;
  if (asking) return <DecisionCard request={asking} onDecide={(allow) => decide(asking, allow)} />;
  if (refused || (qr && !status?.pairing)) return <Spent pairing={pairing} onClose={onClose} />;
  return <Offer pairing={pairing} qr={qr} now={now} />;
}

interface PairingDialogProps {
  /** Switches remote control on for the pairing, and off again when no phone was paired. */
  autoEnable?: boolean;
  onClose: () => void;
}

/** Named by the phones there were when it opened: the phone that it pairs must not rename it. */
function useTitle({ status }: Pairing): string {
  const [title, setTitle] = useState<string | null>(null);
  if (status && title === null) setTitle(status.phones.length ? '配对新手机' : '连接手机');
  return title ?? '连接手机';
}

export function PairingDialog({ autoEnable = false, onClose }: PairingDialogProps) {
  const pairing = usePairing(autoEnable);
  return (
    <Dialog title={useTitle(pairing)} size="small" onClose={onClose}>
      <Stage pairing={pairing} onClose={onClose} />
    </Dialog>
  );
}
