// Holds both halves to the direction of the house that docs/architecture.md draws. In the C++, a folder
// includes only what stands below it, and a subsystem none of the others but the ones named below. In the
// front end, the shared folders import no feature, and the features' imports go round in no circle. Run by
// `scripts/test lint`; it prints each include or import that points the wrong way and fails if there is one.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

/** From the top down. A folder includes only the folders of the rows below its own. */
export const house: readonly (readonly string[])[] = [
  ['desktop/app'],
  ['desktop/commands'],
  ['desktop/shell'],
  [
    'desktop/proxy',
    'desktop/assistant',
    'desktop/skills',
    'desktop/files',
    'desktop/voice',
    'desktop/remote',
  ],
  ['desktop/account'],
  ['desktop/state'],
  ['service'],
  ['ipc'],
  ['webshell'],
  ['platform/windows', 'platform/linux'],
  ['platform'],
  ['base'],
];

/** What a folder may include beside what stands below it. */
export const alsoUses: Readonly<Record<string, readonly string[]>> = {
  'desktop/skills': ['desktop/assistant'],
};

/** A folder that stands on these alone. */
export const standsOnlyOn: Readonly<Record<string, readonly string[]>> = {
  service: ['ipc', 'platform', 'base'],
};

/** The header that the build writes with the product's name and version; every folder may read it. */
const productHeader = 'product.h';

/** The C++ folder that a file or an include belongs to, or null for one outside the house (tests/). */
export function cppFolder(file: string): string | null {
  const [top, second] = file.split('/');
  if (top === 'desktop' || (top === 'platform' && (second === 'windows' || second === 'linux'))) {
    return `${top}/${second}`;
  }
  return house.some((row) => row.includes(top!)) ? top! : null;
}

const rowOf = (folder: string) => house.findIndex((row) => row.includes(folder));

/** Why `from` may not include `to`, or null if it may. */
export function includeProblem(from: string, to: string): string | null {
  if (from === to) return null;
  const only = standsOnlyOn[from];
  if (only) return only.includes(to) ? null : `${from} stands on ${only.join(', ')} alone`;
  if (alsoUses[from]?.includes(to)) return null;
  const [above, below] = [rowOf(from), rowOf(to)];
  if (below > above) return null;
  return below === above ? `${from} and ${to} are side by side` : `${to} stands above ${from}`;
}

/** The includes of one C++ file that point the wrong way. */
export function wrongIncludes(file: string, text: string) {
  const from = cppFolder(file);
  if (!from) return [];
  const problems: string[] = [];
  text.split('\n').forEach((line, index) => {
    const included = /^\s*#\s*include\s+"([^"]+)"/.exec(line)?.[1];
    if (!included || included === productHeader) return;
    const to = cppFolder(included);
    const problem = to ? includeProblem(from, to) : `${included} is outside the house`;
    if (problem) problems.push(`${file}:${index + 1}: includes ${included}, but ${problem}`);
  });
  return problems;
}

// The front end: frontend/src/<folder>/...

export const frontendRoot = 'frontend/src';
/** From the top down; each imports only those after it. */
export const sharedFolders = ['ui', 'lib', 'bridge'];
/** Wires the features together, and nothing else imports it. */
const appFolder = 'app';

export interface Import {
  file: string;
  line: number;
  /** The folder of frontend/src that it points into. */
  to: string;
}

/** The imports of a module that point into another folder of frontend/src than its own. */
export function importsOf(file: string, text: string): Import[] {
  const imports: Import[] = [];
  const pattern = /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|\bvi\.mock\(\s*)['"](\.[^'"]*)['"]/g;
  for (const found of text.matchAll(pattern)) {
    const target = path.posix.relative(frontendRoot, path.posix.join(path.posix.dirname(file), found[1]!));
    const to = target.split('/')[0]!;
    const from = path.posix.relative(frontendRoot, file).split('/')[0]!;
    // A module at the top, such as main.tsx, is no folder; `../bridge` is the folder's index.
    const isTopModule = !target.includes('/') && !existsSync(path.posix.join(frontendRoot, target));
    if (to === from || target.startsWith('..') || isTopModule) continue;
    imports.push({ file, line: text.slice(0, found.index).split('\n').length, to });
  }
  return imports;
}

/** The imports that point the wrong way, given every module's imports. */
export function wrongImports(imports: readonly Import[]) {
  // A module at the top, such as main.tsx, starts the app.
  const folderOf = (file: string) => {
    const parts = path.posix.relative(frontendRoot, file).split('/');
    return parts.length === 1 ? appFolder : parts[0]!;
  };
  const isFeature = (folder: string) => !sharedFolders.includes(folder) && folder !== appFolder;
  // A test may put several features together, as the app does; that makes neither stand on the other.
  const isTest = (file: string) => /(\.test|\/testing)\.tsx?$/.test(file);
  const uses = new Map<string, Set<string>>();
  for (const { file, to } of imports) {
    const from = folderOf(file);
    if (!isTest(file) && isFeature(from) && isFeature(to))
      uses.set(from, (uses.get(from) ?? new Set()).add(to));
  }
  /** The folders from `start` to `goal` by the features' imports, or null when it does not lead there. */
  const way = (start: string, goal: string): string[] | null => {
    const before = new Map<string, string>();
    const queue = [start];
    for (let folder = queue.shift(); folder !== undefined; folder = queue.shift()) {
      if (folder === goal) {
        const found = [goal];
        while (found[0] !== start) found.unshift(before.get(found[0]!)!);
        return found;
      }
      for (const next of uses.get(folder) ?? []) {
        if (before.has(next) || next === start) continue;
        before.set(next, folder);
        queue.push(next);
      }
    }
    return null;
  };
  const problems: string[] = [];
  for (const { file, line, to } of imports) {
    const from = folderOf(file);
    if (isTest(file) && (isFeature(from) || to === appFolder)) continue;
    const at = `${file}:${line}: imports from ${to}/`;
    if (to === appFolder && from !== appFolder) {
      problems.push(`${at}, which only wires the features together`);
    } else if (sharedFolders.includes(from) && isFeature(to)) {
      problems.push(`${at}, a feature; ${from}/ is shared and stands below every feature`);
    } else if (sharedFolders.includes(from) && sharedFolders.indexOf(to) < sharedFolders.indexOf(from)) {
      problems.push(`${at}, which stands above ${from}/`);
    } else if (isFeature(from) && isFeature(to)) {
      const back = way(to, from);
      if (back) {
        const round = [from, ...back].map((folder) => `${folder}/`).join(' → ');
        problems.push(
          `${at}, which leads back (${round}): move what they share to lib/ or a folder of its own`,
        );
      }
    }
  }
  return problems;
}

const listed = (...patterns: string[]) =>
  execFileSync('git', ['ls-files', '-co', '--exclude-standard', ...patterns])
    .toString()
    .split('\n')
    .filter(Boolean);

function main() {
  const sources = listed('*.cpp', '*.h').filter((file) => !file.startsWith('build/'));
  const modules = listed(`${frontendRoot}/*.ts`, `${frontendRoot}/*.tsx`);
  const problems = [
    ...sources.flatMap((file) => wrongIncludes(file, readFileSync(file, 'utf8'))),
    ...wrongImports(modules.flatMap((file) => importsOf(file, readFileSync(file, 'utf8')))),
  ];
  for (const problem of problems) console.error(problem);
  if (problems.length > 0) {
    console.error(`${problems.length} includes or imports point against the house (docs/architecture.md).`);
    process.exit(1);
  }
}

if (import.meta.main) main();
