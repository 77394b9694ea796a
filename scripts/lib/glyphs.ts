// Holds the Linux host's interface fonts to the characters that the interface can show. They are cut down
// from the system's Chinese font to the characters listed beside them; a character missing from them still
// draws, in the system font that follows in the page's stack, but then the web view opens that 19 MB font
// at the start and keeps it mapped. So this guards the start and the memory, not what is drawn. Run by
// `scripts/test lint`, which fails while a character is missing; `scripts/ui-fonts` makes the fonts again,
// and calls `node scripts/lib/glyphs.ts --write <file>` for the list.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

export const characterListFile = 'platform/linux/ui/fonts/characters.txt';

/** Where the texts that reach the page are: the front end's, and the native side's messages and names. */
const sourceFolders = [
  'frontend/index.html',
  'frontend/src',
  'desktop',
  'webshell',
  'platform',
  'ipc',
  'service',
  'base',
];

export interface Source {
  file: string;
  text: string;
}

/** Tests and their helpers reach no page. */
export function showsText(file: string): boolean {
  return (
    /\.(tsx?|css|html|cpp|h|json)$/.test(file) && !/(\.test\.tsx?|_test\.cpp|\/testing(\.tsx?|\/))/.test(file)
  );
}

/** Printable ASCII, and every other character of the sources, in code point order. */
export function interfaceCharacters(sources: readonly Source[]): string[] {
  const found = new Set<string>();
  for (let code = 0x20; code < 0x7f; code++) found.add(String.fromCodePoint(code));
  for (const { text } of sources) {
    for (const character of text) if (character.codePointAt(0)! > 0x7f) found.add(character);
  }
  return [...found].sort((a, b) => a.codePointAt(0)! - b.codePointAt(0)!);
}

/** Each character that the sources hold and the list lacks, with the first file that holds it. */
export function missingCharacters(list: string, sources: readonly Source[]): string[] {
  const listed = new Set(list);
  const missing = new Map<string, string>();
  for (const character of interfaceCharacters(sources)) {
    if (listed.has(character)) continue;
    const file = sources.find(({ text }) => text.includes(character))?.file ?? 'printable ASCII';
    const code = character.codePointAt(0)!.toString(16).toUpperCase().padStart(4, '0');
    missing.set(character, `"${character}" (U+${code}) in ${file}`);
  }
  return [...missing.values()];
}

/** The list as the fonts are made from it: 64 characters a line. */
export function characterList(characters: readonly string[]): string {
  const lines: string[] = [];
  for (let at = 0; at < characters.length; at += 64) lines.push(characters.slice(at, at + 64).join(''));
  return lines.join('\n') + '\n';
}

function readSources(): Source[] {
  return execFileSync('git', ['ls-files', '-co', '--exclude-standard', ...sourceFolders])
    .toString()
    .split('\n')
    .filter(showsText)
    .map((file) => ({ file, text: readFileSync(file, 'utf8') }));
}

function main() {
  const sources = readSources();
  if (process.argv[2] === '--write') {
    writeFileSync(process.argv[3]!, characterList(interfaceCharacters(sources)));
    return;
  }
  const missing = missingCharacters(readFileSync(characterListFile, 'utf8'), sources);
  for (const line of missing) console.error(line);
  if (missing.length > 0) {
    console.error(
      `The Linux host's interface fonts lack ${missing.length} of the characters above, which it would ` +
        'draw in the system font at a cost to the start and the memory. Run scripts/ui-fonts to make them again.',
    );
    process.exit(1);
  }
}

if (import.meta.main) main();
