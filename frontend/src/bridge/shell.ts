// The script interface that the native shell puts into every window, and typed handles on top of it.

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

/** Runs a native command. The promise rejects with the command's error text. */
export function invoke<Answer = null>(command: string, args: object = {}): Promise<Answer> {
  return shell().invoke(command, args) as Promise<Answer>;
}

export interface BridgeEvent<Payload> {
  listen(handler: (payload: Payload) => void): Promise<Unlisten>;
  /** Sends to every window, this one included. */
  emit(payload: Payload): Promise<unknown>;
  emitTo(label: string, payload: Payload): Promise<unknown>;
}

export function event<Payload = null>(name: string): BridgeEvent<Payload> {
  return {
    listen: (handler) => shell().listen(name, handler as (payload: unknown) => void),
    emit: (payload) => shell().emit(name, payload),
    emitTo: (label, payload) => shell().emitTo(label, name, payload),
  };
}
