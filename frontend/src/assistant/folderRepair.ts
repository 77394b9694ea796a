// Mends stored folder names whose GBK bytes were once read as UTF-8.
import { native } from '../bridge';

const NOT_ASCII = /[^\p{ASCII}]/u;

function asGbk(path: string): string | null {
  try {
    const decoded = new TextDecoder('gbk', { fatal: true }).decode(new TextEncoder().encode(path));
    return decoded === path ? null : decoded;
  } catch {
    return null;
  }
}

async function pathsOfKind(paths: string[], kind: 'missing' | 'folder'): Promise<string[]> {
  const entries = paths.length > 0 ? await native.assistantPathKinds(paths).catch(() => []) : [];
  return entries.filter((entry) => entry.kind === kind).map((entry) => entry.path);
}

/** Answers each path that needs mending with its true form, or with "" when it is beyond repair. */
export async function folderRepairs(paths: string[]): Promise<Map<string, string>> {
  const broken = paths.filter((path) => path.includes('\uFFFD'));
  const suspects = paths.filter((path) => NOT_ASCII.test(path) && !broken.includes(path));
  const missing = await pathsOfKind(suspects, 'missing');
  const found = await pathsOfKind(
    missing.flatMap((path) => asGbk(path) ?? []),
    'folder',
  );

  const repairs = new Map(broken.map((path) => [path, '']));
  for (const path of missing) {
    const mended = asGbk(path);
    if (mended !== null && found.includes(mended)) repairs.set(path, mended);
  }
  return repairs;
}
