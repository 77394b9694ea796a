import { readFileSync } from 'node:fs';
import { expect, test } from 'vitest';
import { commands, events } from '../../frontend/src/bridge/contract.ts';
import {
  commandTableFile,
  compareCommands,
  compareEvents,
  literalEvents,
  readCommandTable,
  readEventNames,
} from './contract.ts';

const table = `
void add_general(CommandTable& table) {
  table.sync("get_status", &get_status);
  table.async("session_pin", &Pins::pin_session, "threadId", "name",
              "png").with_causes();
}`;

const contract = {
  get_status: { kind: 'sync', keys: [] },
  session_pin: { kind: 'async', keys: ['threadId', 'name', 'png'] },
} as const;

const differences = (text: string) => {
  const read = readCommandTable(text, 'commands.cpp');
  return [...read.problems, ...compareCommands(read.table, contract, 'commands.cpp')];
};

test('the table as it stands agrees with the contract', () => {
  const read = readCommandTable(readFileSync(commandTableFile, 'utf8'));
  expect(read.problems).toEqual([]);
  expect(read.table.size).toBe(Object.keys(commands).length);
  expect(compareCommands(read.table, commands)).toEqual([]);
});

test.each([
  ['a renamed key', table.replace('"name"', '"title"'), ['session_pin takes (threadId, title, png)']],
  ['a key too few', table.replace(', "name",', ','), ['session_pin takes (threadId, png)']],
  [
    'another kind',
    table.replace('table.sync("get_status"', 'table.async("get_status"'),
    ['get_status is async'],
  ],
  [
    'a renamed command',
    table.replace('"get_status"', '"status"'),
    ['status is not in the contract', "the contract's command get_status is not in the table"],
  ],
  ['a command twice', table + '\n  table.sync("get_status", &other);', ['get_status is in the table twice']],
  ['a name that is not a literal', table + '\n  table.sync(name, &other);', ['cannot read this command']],
])('the lint stage sees %s in the native table', (_, text, expected) => {
  const found = differences(text);
  expect(found).toHaveLength(expected.length);
  expected.forEach((part, index) => expect(found[index]).toContain(part));
});

test('native event names are held to the contract both ways', () => {
  const header = `inline constexpr char voice_text[] = "voice://text";\ninline constexpr char odd[] = "voice://odd";`;
  const shell = `constexpr char content_security_policy[] = "x";\nconstexpr char file_drop_event[] = "shell://file-drop";`;
  const declared = [...readEventNames(header, 'event_names.h'), ...readEventNames(shell, 'shell.cpp')];
  expect(declared.map(({ name }) => name)).toEqual(['voice://text', 'voice://odd', 'shell://file-drop']);

  const contract = {
    'voice://text': 'native',
    'voice://ended': 'native',
    'session://hello': 'page',
  } as const;
  const found = compareEvents(declared, contract);
  expect(found).toHaveLength(3);
  expect(found[0]).toContain('event_names.h:2: the event voice://odd is not');
  expect(found[1]).toContain('shell://file-drop is not');
  expect(found[2]).toContain('native event voice://ended is named in none');
});

test('the native event names as they stand agree with the contract', () => {
  const declared = ['desktop/state/event_names.h', 'webshell/shell.cpp'].flatMap((file) =>
    readEventNames(readFileSync(file, 'utf8'), file),
  );
  expect(compareEvents(declared, events)).toEqual([]);
});

test('an event sent by its literal name is found', () => {
  const code = [
    'events.emit("voice://text", text);',
    'events_.emit(event_name::voice_text, "literal payload");',
    'shell.emit_to(label, "session://closed");',
    'shell.emit_to(label, event_name::session_closed, "x");',
    'commands.sync("shell:emit", &Bridge::forward);',
  ].join('\n');
  expect(literalEvents(code, 'a.cpp').map((problem) => problem.split(':')[1])).toEqual(['1', '3']);
});
