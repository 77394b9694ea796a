// Holds the native half to the contract in frontend/src/bridge/contract.ts: the command table's names,
// keys and kinds, and the event names that the native side sends. The page's half is held to it by the
// compiler. Run by `scripts/test lint`; it prints each difference and fails if there is one.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { commands, events, type CommandSpec } from '../../frontend/src/bridge/contract.ts';

export const commandTableFile = 'desktop/commands/commands.cpp';
export const eventNameFiles = ['desktop/state/event_names.h', 'webshell/shell.cpp'];

export interface NativeCommand extends CommandSpec {
  line: number;
}

const lineOf = (text: string, index: number) => text.slice(0, index).split('\n').length;

/** Reads `table.sync("name", &body, "key", ...)` and `table.async(...)` lines, however they are wrapped. */
export function readCommandTable(text: string, file = commandTableFile) {
  const table = new Map<string, NativeCommand>();
  const problems: string[] = [];
  for (const match of text.matchAll(/\btable\.(sync|async)\(/g)) {
    const start = match.index + match[0].length;
    let depth = 1;
    let end = start;
    while (end < text.length && depth > 0) {
      if (text[end] === '(') depth++;
      if (text[end] === ')') depth--;
      end++;
    }
    const line = lineOf(text, match.index);
    const strings = [...text.slice(start, end - 1).matchAll(/"([^"\\]*)"/g)].map((found) => found[1]!);
    const [name, ...keys] = strings;
    if (!name || !text.slice(start).trimStart().startsWith('"')) {
      problems.push(`${file}:${line}: cannot read this command; its name must come first, as a literal`);
      continue;
    }
    if (table.has(name)) problems.push(`${file}:${line}: the command ${name} is in the table twice`);
    table.set(name, { kind: match[1] as CommandSpec['kind'], keys, line });
  }
  return { table, problems };
}

/** Reads `constexpr char name[] = "event";` lines. */
export function readEventNames(text: string, file: string) {
  return [...text.matchAll(/constexpr char (\w+)\[\] = "([^"]*)";/g)]
    .filter((found) => file.endsWith('event_names.h') || found[1]!.endsWith('_event'))
    .map((found) => ({ name: found[2]!, line: lineOf(text, found.index), file }));
}

/** The differences between the native table and the contract's commands. */
export function compareCommands(
  table: ReadonlyMap<string, NativeCommand>,
  contract: Readonly<Record<string, CommandSpec>>,
  file = commandTableFile,
) {
  const problems: string[] = [];
  for (const [name, native] of table) {
    const spec = contract[name];
    const at = `${file}:${native.line}: ${name}`;
    if (!spec) {
      problems.push(`${at} is not in the contract`);
      continue;
    }
    if (spec.kind !== native.kind) problems.push(`${at} is ${native.kind}, and ${spec.kind} in the contract`);
    if (spec.keys.join() !== native.keys.join()) {
      problems.push(`${at} takes (${native.keys.join(', ')}), and (${spec.keys.join(', ')}) in the contract`);
    }
  }
  for (const name of Object.keys(contract)) {
    if (!table.has(name)) problems.push(`${file}: the contract's command ${name} is not in the table`);
  }
  return problems;
}

/** The differences between the event names that the native side declares and the contract's. */
export function compareEvents(
  declared: readonly { name: string; line: number; file: string }[],
  contract: Readonly<Record<string, 'native' | 'page'>>,
) {
  const problems: string[] = [];
  for (const { name, line, file } of declared) {
    if (contract[name] !== 'native')
      problems.push(`${file}:${line}: the event ${name} is not the contract's`);
  }
  for (const [name, sender] of Object.entries(contract)) {
    if (sender === 'native' && !declared.some((event) => event.name === name)) {
      problems.push(`the contract's native event ${name} is named in none of ${eventNameFiles.join(', ')}`);
    }
  }
  return problems;
}

/** An event sent by its literal name escapes the comparison above, so the product's code names none. */
export function literalEvents(text: string, file: string) {
  return [...text.matchAll(/\bemit(?:_to\([^,;]*,|\()\s*"/g)].map(
    (found) =>
      `${file}:${lineOf(text, found.index)}: an event is sent by its literal name; name it in ${eventNameFiles[0]}`,
  );
}

function main() {
  const read = readCommandTable(readFileSync(commandTableFile, 'utf8'));
  const declared = eventNameFiles.flatMap((file) => readEventNames(readFileSync(file, 'utf8'), file));
  const sources = execFileSync('git', [
    'ls-files',
    '-co',
    '--exclude-standard',
    'desktop',
    'webshell',
    'platform',
  ])
    .toString()
    .split('\n')
    .filter((file) => /\.(cpp|h)$/.test(file) && !/(_test\.cpp|\/testing\/)/.test(file));
  const problems = [
    ...read.problems,
    ...compareCommands(read.table, commands),
    ...compareEvents(declared, events),
    ...sources.flatMap((file) => literalEvents(readFileSync(file, 'utf8'), file)),
  ];
  for (const problem of problems) console.error(problem);
  if (problems.length > 0) {
    console.error('The native side and frontend/src/bridge/contract.ts differ.');
    process.exit(1);
  }
}

if (import.meta.main) main();
