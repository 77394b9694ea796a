// A picture that stands for a file which is not one itself.
import { native, type FileFacts } from '../bridge';
import { readPicture } from '../lib/pictures';
import { extensionOf } from '../lib/paths';

const MAX_PREVIEWS = 200;

const TEXT_EXTENSIONS = `md txt text log csv tsv json jsonl yaml yml toml ini conf xml html htm css js mjs cjs
  ts tsx jsx py sh zsh rb go rs java kt swift c h cpp hpp sql srt vtt`.split(/\s+/);

export interface Preview {
  /** A data URL. */
  url: string;
  /** Of a PDF. */
  pages?: number;
}

const previews = new Map<string, Promise<Preview | null>>();

/** A page of text tells nothing at the size of an icon. */
export const isTextFile = ({ kind, name }: FileFacts) =>
  kind === 'file' && TEXT_EXTENSIONS.includes(extensionOf(name));

async function makePreview({ path, kind, mtime }: FileFacts): Promise<Preview | null> {
  try {
    return { url: await readPicture(await native.assistantThumbnail(path), mtime) };
  } catch {
    if (kind !== 'pdf') return null;
    const [{ drawFirstPage }, data] = await Promise.all([import('./pdfPage'), native.assistantReadPdf(path)]);
    return drawFirstPage(data);
  }
}

/** Null when there is none to be had. Made once for each state of the file. */
export function previewOf(facts: FileFacts): Promise<Preview | null> {
  const key = [facts.size, facts.mtime, facts.path].join('\n');
  const preview = previews.get(key) ?? makePreview(facts).catch(() => null);
  previews.set(key, preview);
  if (previews.size > MAX_PREVIEWS) previews.delete(previews.keys().next().value!);
  return preview;
}
