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
  progress: DownloadProgress | null;
  error: string | null;
}

export function downloadButtonText({ installing, progress, error }: Download): string {
  if (installing) return percentText(progress) ?? '下载中';
  return error ? '重试' : '下载';
}
