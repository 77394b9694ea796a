import { File, Folder } from 'lucide-react';
import { useEffect, useRef, useState, type RefObject } from 'react';
import type { FileFacts } from '../bridge';
import { usePicture } from '../lib/pictures';
import { extensionOf } from '../lib/paths';
import { classes } from '../ui/classes';
import { isTextFile, previewOf, type Preview } from './previews';
import styles from './Thumbnail.module.css';

/** The second margin reaches into lists that scroll by themselves. */
const NEAR = { rootMargin: '300px', scrollMargin: '300px' };
const MAX_BADGE_LENGTH = 4;

const BADGE_TONES: [tone: string, extensions: RegExp][] = [
  ['danger', /^pdf$/],
  ['good', /^(xls[xm]?|csv|tsv)$/],
  ['accent', /^(docx?|html?)$/],
  ['attention', /^pptx?$/],
];

interface ThumbnailProps {
  facts: FileFacts;
  /** For a row of a list rather than a card. */
  small?: boolean;
  /** Told a PDF's page count once it is known. */
  onPages?: (pages: number) => void;
}

/** True from the moment the element first comes near the visible area. */
function useCameNear(element: RefObject<HTMLElement>): boolean {
  const [near, setNear] = useState(false);
  useEffect(() => {
    if (near) return;
    const observer = new IntersectionObserver((seen) => setNear(seen.some((it) => it.isIntersecting)), NEAR);
    observer.observe(element.current!);
    return () => observer.disconnect();
  }, [element, near]);
  return near;
}

function KindBadge({ facts }: { facts: FileFacts }) {
  const extension = facts.kind === 'pdf' ? 'pdf' : extensionOf(facts.name);
  const tone = BADGE_TONES.find(([, extensions]) => extensions.test(extension))?.[0];
  const label = extension.length <= MAX_BADGE_LENGTH && extension.toUpperCase();
  return (
    <span className={styles.badge} data-tone={tone}>
      {facts.kind === 'folder' ? <Folder /> : label || <File />}
    </span>
  );
}

function Picture({ path, facts }: { path: string; facts: FileFacts }) {
  const url = usePicture(path, facts.mtime);
  const [undrawable, setUndrawable] = useState<string>();
  if (!url || url === undrawable) return <KindBadge facts={facts} />;
  return <img src={url} alt="" decoding="async" onError={() => setUndrawable(url)} />;
}

function FirstPage({ facts, onPages }: ThumbnailProps) {
  const [preview, setPreview] = useState<Preview | null>(null);
  useEffect(() => {
    let wanted = true;
    void previewOf(facts).then((made) => wanted && setPreview(made));
    return () => void (wanted = false);
  }, [facts]);
  useEffect(() => {
    if (preview?.pages) onPages?.(preview.pages);
  }, [preview, onPages]);
  return preview ? <img className={styles.page} src={preview.url} alt="" /> : <KindBadge facts={facts} />;
}

function Content({ facts, small, onPages }: ThumbnailProps) {
  const pictures = facts.kind === 'image' ? [facts.path] : (facts.images ?? []);
  if (pictures.length > 0) return pictures.map((path) => <Picture key={path} path={path} facts={facts} />);
  const hasPage = facts.kind === 'pdf' || (facts.kind === 'file' && !(small && isTextFile(facts)));
  return hasPage ? <FirstPage facts={facts} onPages={onPages} /> : <KindBadge facts={facts} />;
}

/** What a file looks like: itself, its first page, a folder's pictures, or a badge with its kind. */
export function Thumbnail(props: ThumbnailProps) {
  const frame = useRef<HTMLSpanElement>(null);
  const near = useCameNear(frame);
  return (
    <span ref={frame} aria-hidden className={classes(styles.frame, props.small && styles.small)}>
      {near ? <Content {...props} /> : <KindBadge facts={props.facts} />}
    </span>
  );
}
