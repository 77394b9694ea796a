// The download of a component, as the user reads it.
import type { DownloadProgress } from '../bridge';
import { downloadSize } from './sizes';

/** Of the file in hand, from 0 to 1; null while its size is unknown. */
export const downloadedShare = (progress: DownloadProgress | null) =>
  progress?.total_bytes ? Math.min(1, progress.done_bytes / progress.total_bytes) : null;

/** "37%"; null while the size is unknown. */
export function percentText(progress: DownloadProgress | null): string | null {
  const share = downloadedShare(progress);
  return share === null ? null : `${Math.round(share * 100)}%`;
}

export function progressText({ name, done_bytes, total_bytes, index, total }: DownloadProgress): string {
  const which = total > 1 ? `（第 ${index + 1}/${total} 个）` : '';
  return `${name} · ${downloadSize(done_bytes)} / ${downloadSize(total_bytes)}${which}`;
}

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
