import { Check, Copy, QrCode as QrIcon } from 'lucide-react';
import { Suspense, useState, type ReactNode } from 'react';
import { native } from '../bridge';
import { copyText } from '../lib/clipboard';
import { lazyNamed } from '../lib/lazy';
import { percentDecoded } from '../lib/text';
import { showToast, toastFailure } from '../lib/toast';
import { useBrief } from '../lib/useBrief';
import { Button } from '../ui/Button';
import styles from './sites.module.css';

const COPIED_MS = 1500;
const SMALL_QR_SIZE = 128;

// The code's generator is only wanted once a code is shown.
const QrCode = lazyNamed(() => import('../ui/QrCode'), 'QrCode');

export const shortLink = (url: string) => percentDecoded(url.replace(/^https?:\/\/|\/$/g, ''));

export const openSite = (url: string) => native.openUrl(url).catch(toastFailure('没打开'));

export function SiteLink({ url }: { url: string }) {
  return (
    <a
      href={url}
      title={url}
      draggable={false}
      className={styles.link}
      onClick={(event) => {
        event.preventDefault();
        void openSite(url);
      }}
    >
      {shortLink(url)}
    </a>
  );
}

export function CopyLinkButton({ url }: { url: string }) {
  const [copied, setCopied] = useBrief<true>(COPIED_MS);
  async function copy() {
    if (await copyText(url)) setCopied(true);
    else showToast('没复制成功，可以选中网址自己复制');
  }
  return (
    <Button size="small" icon={copied ? Check : Copy} onClick={copy}>
      {copied ? '已复制' : '复制链接'}
    </Button>
  );
}

export function SiteQrCode({ url, size }: { url: string; size: number }) {
  return (
    <figure className={styles.qr}>
      <Suspense fallback={<svg width={size} height={size} />}>
        <QrCode text={url} size={size} label="网页的二维码" />
      </Suspense>
      <figcaption>用手机扫码打开网页</figcaption>
    </figure>
  );
}

/** The link with the ways to pass it on, after `children` on the same line. */
export function ShareLink({ url, children }: { url: string; children?: ReactNode }) {
  const [qrShown, setQrShown] = useState(false);
  return (
    <>
      <div className={styles.line}>
        {children}
        <SiteLink url={url} />
        <CopyLinkButton url={url} />
        <Button size="small" icon={QrIcon} aria-expanded={qrShown} onClick={() => setQrShown(!qrShown)}>
          {qrShown ? '收起二维码' : '二维码'}
        </Button>
      </div>
      {qrShown && <SiteQrCode url={url} size={SMALL_QR_SIZE} />}
    </>
  );
}
