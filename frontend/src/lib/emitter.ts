/** Named events inside one page. `Events` maps each name to its listeners' arguments. */
export interface Emitter<Events extends Record<keyof Events, unknown[]>> {
  on<Name extends keyof Events>(name: Name, listener: (...args: Events[Name]) => void): () => void;
  emit<Name extends keyof Events>(name: Name, ...args: Events[Name]): void;
}

export function createEmitter<Events extends Record<keyof Events, unknown[]>>(): Emitter<Events> {
  const listeners = new Map<keyof Events, Set<(...args: never) => void>>();
  return {
    on(name, listener) {
      listeners.set(name, (listeners.get(name) ?? new Set()).add(listener));
      return () => void listeners.get(name)?.delete(listener);
    },
    emit: (name, ...args) => listeners.get(name)?.forEach((listener) => listener(...(args as never))),
  };
}
