// Pictures on the disk, read through the native side and kept for a while.
import { createContext, useEffect, useState } from 'react';
import { native } from '../bridge';

const MAX_PICTURES = 40;
const MAX_CHARACTERS = 150_000_000;

/** `version` tells apart the contents that one path has had, such as its modification time. */
type Version = string | number;

/** Data URLs, the least recently used first. */
const cache = new Map<string, string>();
const reading = new Map<string, Promise<string>>();

/** The message being drawn. A file that was redrawn since an earlier message showed it is read again. */
export const PictureVersion = createContext('');

const keyOf = (path: string, version: Version) => `${version}\n${path}`;

function remember(key: string, url: string): string {
  cache.delete(key);
  cache.set(key, url);
  let characters = [...cache.values()].reduce((sum, kept) => sum + kept.length, 0);
  for (const [oldest, kept] of cache) {
    if (cache.size <= MAX_PICTURES && characters <= MAX_CHARACTERS) break;
    cache.delete(oldest);
    characters -= kept.length;
  }
  return url;
}

/** The picture as a data URL. A failure is not remembered. */
export async function readPicture(path: string, version: Version = ''): Promise<string> {
  const key = keyOf(path, version);
  const cached = cache.get(key);
  if (cached) return remember(key, cached);
  const read = reading.get(key) ?? native.assistantReadImage(path).finally(() => reading.delete(key));
  reading.set(key, read);
  return remember(key, await read);
}

/**
 * The data URL; undefined until the first read ends, and null when it failed or there is no path.
 * A picture stays until its successor has been read, so a live view does not flicker.
 */
export function usePicture(path: string | null, version: Version = ''): string | null | undefined {
  const [url, setUrl] = useState<string | null | undefined>(() => cache.get(keyOf(path ?? '', version)));
  useEffect(() => {
    if (path === null) return;
    let wanted = true;
    void readPicture(path, version)
      .catch(() => null)
      .then((read) => wanted && setUrl(read));
    return () => void (wanted = false);
  }, [path, version]);
  return path === null ? null : url;
}
