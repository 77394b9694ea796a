// Builds the front end and packs it into the one file that the program embeds (see webshell/assets.h).
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join, relative } from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants } from 'node:zlib';
import { build } from 'vite';

// The highest levels take twenty times as long for a few percent.
const BROTLI_QUALITY = 6;

async function packedEntry(folder: string, file: string) {
  const params = { [constants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY };
  const original = await readFile(file);
  const compressed = await promisify(brotliCompress)(original, { params });
  return { line: `${original.length} ${compressed.length} /${relative(folder, file)}\n`, compressed };
}

const pack = process.argv[2]!;
const outDir = join(dirname(pack), 'dist');
await build({ configFile: join(import.meta.dirname, 'vite.config.ts'), logLevel: 'warn', build: { outDir } });

const files = (await readdir(outDir, { recursive: true, withFileTypes: true }))
  .filter((entry) => entry.isFile())
  .map((entry) => join(entry.parentPath, entry.name))
  .sort();
const entries = await Promise.all(files.map((file) => packedEntry(outDir, file)));
// The index comes first, so that finding a file reads no page of the others.
const index = entries.map(({ line }) => line).join('') + '\n';
await writeFile(pack, [index, ...entries.map(({ compressed }) => compressed)]);
