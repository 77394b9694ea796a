// The script interface that the native shell puts into every window, and typed handles on top of it.
import type { CommandKey, CommandName, EventName } from './contract';

export type Unlisten = () => void;

/** Defined by webshell/bridge.js before the page's own scripts run. */
export interface Shell {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<unknown>;
  emitTo(label: string, event: string, payload?: unknown): Promise<unknown>;
  window: { label: string; requestAttention(): Promise<unknown> };
  path: { homeDir(): Promise<string> };
}

declare global {
  interface Window {
    __ZELVIK__: Shell;
    __ZELVIK_SESSION__?: string;
  }
}

export const shell = (): Shell => globalThis.window.__ZELVIK__;

/** A command's argument object: the contract's keys, each given, and no other. */
type Arguments<Name extends CommandName, Given> = Record<CommandKey<Name>, unknown> &
  Record<Exclude<keyof Given, CommandKey<Name>>, never>;

/**
 * Runs a native command. The promise rejects with the command's error text. The answer's type is the
 * one that the caller expects, as in `(): Promise<StatusSnapshot> => invoke('get_status')`.
 */
export function invoke<Name extends CommandName, Answer = null, Given extends object = object>(
  command: Name,
  ...args: CommandKey<Name> extends never ? [] : [args: Given & Arguments<Name, Given>]
): Promise<Answer> {
  return shell().invoke(command, args[0] ?? {}) as Promise<Answer>;
}

export interface BridgeEvent<Payload> {
  listen(handler: (payload: Payload) => void): Promise<Unlisten>;
  /** Sends to every window, this one included. */
  emit(payload: Payload): Promise<unknown>;
  emitTo(label: string, payload: Payload): Promise<unknown>;
}

export function event<Payload = null>(name: EventName): BridgeEvent<Payload> {
  return {
    listen: (handler) => shell().listen(name, handler as (payload: unknown) => void),
    emit: (payload) => shell().emit(name, payload),
    emitTo: (label, payload) => shell().emitTo(label, name, payload),
  };
}
