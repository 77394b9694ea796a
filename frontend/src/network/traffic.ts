// Speeds and totals in the network panel, one digit finer than sizes elsewhere.
import { GIB, KIB, MIB } from '../lib/sizes';

export function speedText(bytesPerSecond: number): string {
  if (bytesPerSecond < KIB) return `${bytesPerSecond} B/s`;
  if (bytesPerSecond < MIB) return `${(bytesPerSecond / KIB).toFixed(1)} KB/s`;
  return `${(bytesPerSecond / MIB).toFixed(2)} MB/s`;
}

export function totalText(bytes: number): string {
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(1)} KB`;
  return bytes < GIB ? `${(bytes / MIB).toFixed(1)} MB` : `${(bytes / GIB).toFixed(2)} GB`;
}
