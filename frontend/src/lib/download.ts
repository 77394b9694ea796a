// The download of a component, as the user reads it: one progress for all of its files.
import type { DownloadProgress, EngineFile } from '../bridge';
import { downloadSize } from './sizes';

/** The download as one, whichever of its files is in hand. */
export interface WholeProgress {
  /** From 0 to 1, unpacking included; null while nothing is known to be left. */
  share: number | null;
  downloaded_bytes: number;
  download_bytes: number;
}

/** The bytes that each file of the manifest costs to fetch and then to unpack; nothing for one in place. */
function workOf({ name, size, compression, download_size }: EngineFile, missing: string[]) {
  if (!missing.includes(name)) return { fetch: 0, unpack: 0 };
  return compression ? { fetch: download_size ?? size, unpack: size } : { fetch: size, unpack: 0 };
}

/** Files are fetched in the manifest's order; one that is unpacked reports a second pass under another name. */
export function wholeProgress(
  files: EngineFile[],
  missing: string[],
  { name, index, done_bytes }: DownloadProgress,
): WholeProgress {
  const work = files.map((file) => workOf(file, missing));
  const sum = (parts: typeof work, of: (part: (typeof work)[number]) => number) =>
    parts.reduce((total, part) => total + of(part), 0);
  const before = work.slice(0, index);
  const current = work[index] ?? { fetch: 0, unpack: 0 };
  const unpacking = files[index] !== undefined && name !== files[index].name;
  const fetched =
    sum(before, (part) => part.fetch) + (unpacking ? current.fetch : Math.min(done_bytes, current.fetch));
  const unpacked =
    sum(before, (part) => part.unpack) + (unpacking ? Math.min(done_bytes, current.unpack) : 0);
  const whole = sum(work, (part) => part.fetch + part.unpack);
  return {
    share: whole > 0 ? (fetched + unpacked) / whole : null,
    downloaded_bytes: fetched,
    download_bytes: sum(work, (part) => part.fetch),
  };
}

/** "已下载 347 MB / 468 MB". */
export const downloadedText = ({ downloaded_bytes, download_bytes }: WholeProgress) =>
  `已下载 ${downloadSize(downloaded_bytes)} / ${downloadSize(download_bytes)}`;

interface Download {
  installing: boolean;
  error: string | null;
}

/** `share` is of the whole download, from 0 to 1; null while its size is unknown. */
export function downloadButtonText({ installing, error }: Download, share: number | null): string {
  // Rounded down, so that "100%" means that nothing is left.
  if (installing) return share === null ? '下载中' : `${Math.floor(Math.min(1, share) * 100)}%`;
  return error ? '重试' : '下载';
}
