// Pictures in the transcript and the composer. They are made of spans, since they may stand in a paragraph.
import { ImageOff } from 'lucide-react';
import { useState } from 'react';
import { native } from '../bridge';
import { baseName } from '../lib/paths';
import { useAction } from '../lib/useAction';
import { openPath } from '../lib/links';
import styles from './Picture.module.css';
import { usePicture } from '../lib/pictures';

export function RemotePicture({ url, alt = '' }: { url: string; alt?: string }) {
  return <img className={styles.picture} src={url} alt={alt} referrerPolicy="no-referrer" />;
}

function SaveButton({ path }: { path: string }) {
  const [{ mark, tip }, setOutcome] = useState({ mark: '⤓', tip: '保存图片' });
  const [save] = useAction(
    async () => setOutcome({ mark: '✓', tip: `已保存到 ${await native.assistantExportImage(path)}` }),
    () => setOutcome({ mark: '!', tip: '保存失败' }),
  );
  return (
    <button type="button" className={styles.save} title={tip} aria-label={tip} onClick={save}>
      {mark}
    </button>
  );
}

interface LocalPictureProps {
  /** Null for an address that must not be read. */
  path: string | null;
  alt?: string;
  /** Tells this content of the file from what it held earlier. */
  version?: string;
  /** Shows nothing when the file cannot be read, for a path that was only guessed from text. */
  optional?: boolean;
}

/** A picture from the disk: a click opens the file, and a button saves a copy. */
export function LocalPicture({ path, alt, version, optional }: LocalPictureProps) {
  const url = usePicture(path, version);
  const name = alt || baseName(path ?? '');
  if (!url && optional) return null;
  if (url === undefined) return <span className={styles.placeholder}>{name}</span>;
  if (url === null || path === null)
    return (
      <span className={styles.placeholder} title={path ?? undefined}>
        <ImageOff />
        图片打不开{name && `：${name}`}
      </span>
    );
  return (
    <span className={styles.frame}>
      <button type="button" title={path} onClick={() => openPath(path)}>
        <img className={styles.picture} src={url} alt={name} />
      </button>
      <SaveButton path={path} />
    </span>
  );
}

/** A small square of an attached picture; a click opens the file. */
export function PictureTile({
  path,
  version,
  title = path,
}: {
  path: string;
  version: string;
  title?: string;
}) {
  const url = usePicture(path, version);
  return (
    <button
      type="button"
      className={styles.tile}
      title={title}
      aria-label={baseName(path)}
      onClick={() => openPath(path)}
    >
      {url ? <img src={url} alt="" /> : url === null && <ImageOff />}
    </button>
  );
}
