// The web view's local storage. Reading and writing never throw: a preference is not worth a failure.
import { parseJson } from './json';

export type StorageKey = `zelvik.${string}`;

export function readStored(key: StorageKey): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: StorageKey, value: string) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Full or unavailable: the value then lasts for this run only.
  }
}

/** The parsed value, or null when it is absent or damaged. The caller checks its shape. */
export function readStoredJson(key: StorageKey): unknown {
  return parseJson(readStored(key) ?? '') ?? null;
}

export function writeStoredJson(key: StorageKey, value: unknown) {
  writeStored(key, JSON.stringify(value));
}
