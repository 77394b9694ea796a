import { Eye, EyeOff, Maximize2 } from 'lucide-react';
import { useState } from 'react';
import { useThread } from '../../assistant/context';
import type { LiveFrame } from '../../assistant/items';
import { createStore, useStore } from '../../lib/store';
import { Button, IconButton } from '../../ui/Button';
import { CardText } from '../../ui/Card';
import { Dialog } from '../../ui/Dialog';
import { hostOf } from '../../lib/links';
import { usePicture } from '../../lib/pictures';
import styles from './LiveView.module.css';

/** Outlives the live view, which leaves the screen for every question and between turns. */
const foldedAway = createStore(false);

function frameLabel({ kind, title, url }: LiveFrame): string {
  const parts = kind === 'desktop' ? ['桌面', title] : [title, hostOf(url ?? '').replace(/^www\./, '')];
  return parts.filter(Boolean).join(' · ') || '浏览器';
}

/** A small picture of what the assistant saw, which a click enlarges. */
export function FramePicture({ frame, live }: { frame: LiveFrame; live?: boolean }) {
  const url = usePicture(frame.path, frame.at);
  const [enlarged, setEnlarged] = useState(false);
  if (!url) return null;
  const label = frameLabel(frame);
  return (
    <figure className={styles.frame}>
      <img src={url} alt={label} onClick={() => setEnlarged(true)} />
      <figcaption>
        <span title={label}>{label}</span>
        <IconButton icon={Maximize2} size="small" label="放大看" onClick={() => setEnlarged(true)} />
        {live && (
          <IconButton icon={EyeOff} size="small" label="收起画面" onClick={() => foldedAway.set(true)} />
        )}
      </figcaption>
      {enlarged && (
        <Dialog title={label} size="wide" onClose={() => setEnlarged(false)}>
          <img className={styles.enlarged} src={url} alt={label} />
          <CardText>{live ? '助手每做完一步，这里换成最新的样子' : '这是做完时的样子'}</CardText>
        </Dialog>
      )}
    </figure>
  );
}

export function LiveView({ threadId }: { threadId: string }) {
  const frame = useThread(threadId, (thread) => thread.frames.at(-1));
  const folded = useStore(foldedAway);
  if (!frame) return null;
  return (
    <div>
      {folded ? (
        <Button size="small" icon={Eye} onClick={() => foldedAway.set(false)}>
          看画面
        </Button>
      ) : (
        <FramePicture frame={frame} live />
      )}
    </div>
  );
}
