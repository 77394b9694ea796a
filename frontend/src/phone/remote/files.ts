// A chunk of a file, or of one of its stored versions.
import type { Core } from '../../assistant/core';
import { native } from '../../bridge';
import { asNumber, asText } from '../../lib/json';
import { permittedFile } from './gate';
import type { Asked } from './methods';

const MAX_CHUNK_BYTES = 2 * 1024 * 1024;
const MAX_VERSION_COPIES = 50;

const wholeNumber = (value: unknown, most: number) =>
  Math.min(Math.max(0, Math.floor(asNumber(value) ?? 0)), most);

export function createFileReader(core: Core) {
  /** Each request for a version's path would extract it again. */
  const copies = new Map<string, string>();

  async function copyOf(path: string, version: string): Promise<string> {
    const key = `${path}\n${version}`;
    const copy = copies.get(key) ?? (await native.artifactVersionPath(path, version));
    copies.set(key, copy);
    if (copies.size > MAX_VERSION_COPIES) copies.delete(copies.keys().next().value!);
    return copy;
  }

  return async (asked: Asked) => {
    const thread = asText(asked.thread);
    const href = asText(asked.href).trim();
    const version = asText(asked.version);
    if (!thread || !href) throw new Error('缺少文件');
    await core.loadThread(thread);
    const path = permittedFile(core, thread, href);
    return native.remoteReadFile(
      version ? await copyOf(path, version) : path,
      wholeNumber(asked.offset, Number.MAX_SAFE_INTEGER),
      wholeNumber(asked.len, MAX_CHUNK_BYTES),
    );
  };
}
