// Moves front-end modules with git and rewrites every relative import of them, and theirs, to match:
//   node scripts/lib/move.ts <from> <to> [<from> <to> ...]
// Paths are from the top of the repository; a module's CSS module and test go wherever they are named.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const pairs = process.argv.slice(2);
if (pairs.length === 0 || pairs.length % 2 !== 0) {
  console.error('usage: node scripts/lib/move.ts <from> <to> [<from> <to> ...]');
  process.exit(2);
}

const git = (...args: string[]) => execFileSync('git', args).toString();
const files = new Set(git('ls-files', '-co', '--exclude-standard').split('\n').filter(Boolean));
const moved = new Map<string, string>();
for (let index = 0; index < pairs.length; index += 2) {
  const [from, to] = [path.posix.normalize(pairs[index]!), path.posix.normalize(pairs[index + 1]!)];
  // Run again after a merge, the script finds the module moved, and still mends imports of its old place.
  if (!files.has(from) && !files.has(to)) throw new Error(`${from} is not in the repository`);
  moved.set(from, to);
}
const waiting = [...moved].filter(([from]) => files.has(from));
for (const [from] of moved) files.add(from);

const suffixes = ['', '.ts', '.tsx', '/index.ts', '/index.tsx'];
const sourceOf = (target: string) =>
  suffixes.map((suffix) => target + suffix).find((file) => files.has(file));
const specifier = /(\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|\bvi\.mock\(\s*)(['"])(\.\.?\/[^'"]*)\2/g;

/** The text of `file`, now at `now`, with each relative import pointing where its module now is. */
function rewritten(file: string, now: string, text: string) {
  return text.replace(specifier, (whole, lead: string, quote: string, given: string) => {
    const target = path.posix.join(path.posix.dirname(file), given);
    const source = sourceOf(target);
    if (!source || (!moved.has(source) && file === now)) return whole;
    const suffix = source.slice(target.length);
    const destination = moved.get(source) ?? source;
    const kept = suffix === '' ? destination : destination.slice(0, destination.length - suffix.length);
    if (!destination.endsWith(suffix)) throw new Error(`${source} must keep its ending ${suffix}`);
    let relative = path.posix.relative(path.posix.dirname(now), kept);
    if (!relative.startsWith('.')) relative = `./${relative}`;
    return `${lead}${quote}${relative}${quote}`;
  });
}

const modules = [...files].filter(
  (file) => /\.(ts|tsx|js|mjs)$/.test(file) && !file.startsWith('build/') && existsSync(file),
);
const texts = new Map(modules.map((file) => [file, readFileSync(file, 'utf8')]));
for (const [from, to] of waiting) {
  mkdirSync(path.posix.dirname(to), { recursive: true });
  git('mv', from, to);
}
for (const [file, text] of texts) {
  const now = moved.get(file) ?? file;
  const changed = rewritten(file, now, text);
  if (changed !== text) writeFileSync(now, changed);
}
