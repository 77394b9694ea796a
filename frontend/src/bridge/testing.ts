// A shell for unit tests: commands are answered by the test, events are delivered in the same page.
// It speaks the contract and nothing else: a command, key or event that the contract lacks fails the test.
import { vi } from 'vitest';
import { commands as contract, events as contractEvents, type CommandName, type EventName } from './contract';
import type { Shell } from './shell';
import type { EngineFile } from './assistant';

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- each test knows its own arguments
type CommandBodies = Partial<Record<CommandName, (args: any) => unknown>>;

const isCommand = (name: string): name is CommandName => Object.hasOwn(contract, name);

/**
 * Throws, and throws again outside the caller's reach: the code under test may catch a failed command
 * and carry on, but the test runner still sees the uncaught error and fails the run.
 */
function refuse(text: string): never {
  const error = new Error(`The fake shell refuses ${text}, which the contract does not have`);
  setTimeout(() => {
    throw error;
  });
  throw error;
}

/** Checks a call against the contract; answers nothing, or throws. */
function checkCall(command: string, args: object) {
  if (!isCommand(command)) refuse(`the command ${command}`);
  const keys: readonly string[] = contract[command].keys;
  for (const key of Object.keys(args)) if (!keys.includes(key)) refuse(`the key ${key} of ${command}`);
}

function checkEvent(event: string) {
  if (!Object.hasOwn(contractEvents, event)) refuse(`the event ${event}`);
}

/** Installs the shell. A command without a body in `commands` is rejected as the real one would. */
export function fakeShell(commands: CommandBodies = {}, label = 'main') {
  for (const name of Object.keys(commands)) if (!isCommand(name)) refuse(`an answer for ${name}`);
  const calls: { command: string; args: object }[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const deliver = (event: EventName, payload: unknown = null) => {
    checkEvent(event);
    [...(listeners.get(event) ?? [])].forEach((handler) => handler(payload));
  };

  const shell: Shell = {
    async invoke(command, args = {}) {
      checkCall(command, args);
      calls.push({ command, args });
      const body = commands[command as CommandName];
      if (!body) throw `Command ${command} not found`;
      return (await body(args)) ?? null;
    },
    async listen(event, handler) {
      checkEvent(event);
      listeners.set(event, (listeners.get(event) ?? new Set()).add(handler));
      return () => void listeners.get(event)?.delete(handler);
    },
    emit: async (event, payload) => deliver(event as EventName, payload),
    emitTo: async (_label, event, payload) => deliver(event as EventName, payload),
    window: { label, requestAttention: vi.fn(async () => null) },
    path: { homeDir: async () => '/home/user' },
  };
  if (!('window' in globalThis)) vi.stubGlobal('window', globalThis);
  window.__ZELVIK__ = shell;
  return { shell, commands, calls, deliver };
}

/** A file of a signed component manifest, as the native side lists it; `gzip` is its packed size. */
export const manifestFile = (name: string, size: number, gzip?: number): EngineFile => ({
  name,
  size,
  url: `https://files.example/${name}`,
  sha256: '',
  compression: gzip ? 'gzip' : null,
  download_sha256: null,
  download_size: gzip ?? null,
});
