// Numbers of bytes as the user reads them.

export const KIB = 1024;
export const MIB = 1024 * KIB;
export const GIB = 1024 * MIB;

/** "512 B", "37 KB" or "2.4 MB". */
export function fileSize(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`;
  return bytes < MIB ? `${Math.round(bytes / KIB)} KB` : `${(bytes / MIB).toFixed(1)} MB`;
}

/** "312 MB" or "1.2 GB". */
export function downloadSize(bytes: number): string {
  return bytes < GIB ? `${Math.max(1, Math.round(bytes / MIB))} MB` : `${(bytes / GIB).toFixed(1)} GB`;
}
