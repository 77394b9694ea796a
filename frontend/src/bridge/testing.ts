// A shell for unit tests: commands are answered by the test, events are delivered in the same page.
import { vi } from 'vitest';
import type { Shell } from './shell';

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- each test knows its own arguments
type CommandBodies = Record<string, (args: any) => unknown>;

/** Installs the shell. A command without a body in `commands` is rejected as the real one would. */
export function fakeShell(commands: CommandBodies = {}, label = 'main') {
  const calls: { command: string; args: object }[] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const deliver = (event: string, payload: unknown = null) =>
    [...(listeners.get(event) ?? [])].forEach((handler) => handler(payload));

  const shell: Shell = {
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const body = commands[command];
      if (!body) throw `Command ${command} not found`;
      return (await body(args)) ?? null;
    },
    async listen(event, handler) {
      listeners.set(event, (listeners.get(event) ?? new Set()).add(handler));
      return () => void listeners.get(event)?.delete(handler);
    },
    emit: async (event, payload) => deliver(event, payload),
    emitTo: async (_label, event, payload) => deliver(event, payload),
    window: { label, requestAttention: vi.fn(async () => null) },
    path: { homeDir: async () => '/home/user' },
  };
  if (!('window' in globalThis)) vi.stubGlobal('window', globalThis);
  window.__ZELVIK__ = shell;
  return { shell, commands, calls, deliver };
}
