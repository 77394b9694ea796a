// The files that a thread produced, as the outputs panel shows them.
import { artifactsOf } from '../../artifacts/list';
import { artifactNote, isUnseen } from '../../artifacts/marks';
import { isTextFile, previewOf } from '../../artifacts/previews';
import type { Core } from '../../assistant/core';
import { native, type FileFacts, type FileVersion } from '../../bridge';
import { asText } from '../../lib/json';
import { dayAndTime } from '../../lib/time';
import type { Asked } from './methods';
import { shrink } from './shrink';

const THUMBNAIL_SIZES = { least: 48, usual: 160, most: 400 };
const NO_THUMBNAIL = { data: null };

const phoneVersion = ({ id, at, size, label }: FileVersion) => ({
  id,
  at,
  size,
  label,
  when: dayAndTime(at),
});

export async function listArtifacts(core: Core, thread: string) {
  if (!thread) throw new Error('缺少会话');
  await core.loadThread(thread);
  const artifacts = artifactsOf(core.get(), thread);
  if (artifacts.length === 0) return { items: [] };
  const paths = artifacts.map(({ path }) => path);
  const [allFacts, versions] = await Promise.all([
    native.assistantFileInfo(paths).catch(() => []),
    native.artifactVersions(paths).catch(() => null),
  ]);
  const items = artifacts.map(({ path, name, kind, deleted }) => {
    const facts = allFacts.find((file) => file.path === path);
    const mark = core.get().artifactMarks[thread]?.[path];
    return {
      path,
      name,
      kind,
      file: facts?.kind ?? 'file',
      gone: deleted || facts?.kind === 'missing',
      size: facts?.size ?? null,
      mtime: facts?.mtime ?? null,
      sub: artifactNote(deleted, facts, mark),
      unseen: !deleted && isUnseen(mark),
      versions: (versions?.[path] ?? []).map(phoneVersion),
    };
  });
  return { items };
}

async function pictureOf(facts: FileFacts): Promise<string | undefined> {
  const path = facts.kind === 'image' ? facts.path : facts.images?.[0];
  if (path) return native.assistantReadImage(path);
  const hasPage = facts.kind === 'pdf' || (facts.kind === 'file' && !isTextFile(facts));
  return hasPage ? (await previewOf(facts))?.url : undefined;
}

export async function readThumbnail(core: Core, asked: Asked) {
  const [thread, path] = [asText(asked.thread), asText(asked.path)];
  if (!thread || !path) throw new Error('缺少文件');
  const isArtifact = artifactsOf(core.get(), thread).some((artifact) => artifact.path === path);
  if (!isArtifact) throw new Error('这个文件不在会话的产出里');
  try {
    const [facts] = await native.assistantFileInfo([path]);
    const url = facts && (await pictureOf(facts));
    return url ? await shrink(url, asked.max, THUMBNAIL_SIZES) : NO_THUMBNAIL;
  } catch {
    return NO_THUMBNAIL;
  }
}
