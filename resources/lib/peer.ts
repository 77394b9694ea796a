// One end of a JSON-RPC connection that carries a message a line, as MCP does over standard streams.
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import type { Readable, Writable } from 'node:stream';

export type Id = number | string;

export interface Message {
  id?: Id;
  method?: string;
  params?: object;
  result?: object;
  error?: { code: number; message: string };
}

export const METHOD_NOT_FOUND = -32601;
export const INTERNAL_ERROR = -32603;

function parse(line: string): Message | null {
  try {
    const value: unknown = JSON.parse(line);
    return typeof value === 'object' ? value : null;
  } catch {
    return null; // Some servers print a banner.
  }
}

export class Peer {
  /** Gets every message but the answers to `request`. */
  onMessage: (message: Message) => void = () => {};
  /** Settles when the other end has stopped writing. */
  readonly closed: Promise<unknown>;
  readonly #output: Writable;
  readonly #waiting = new Map<Id | undefined, (answer: Message) => void>();
  #requests = 0;

  constructor(input: Readable, output: Writable) {
    this.#output = output.on('error', () => {}); // A peer that is gone shows as the end of its output.
    this.closed = once(
      createInterface({ input }).on('line', (line) => this.#receive(line)),
      'close',
    );
  }

  send(message: Message) {
    this.#output.write(`${JSON.stringify({ jsonrpc: '2.0', ...message })}\n`);
  }

  /** Its id is a text with our name in it, so it cannot be taken for one that is only passed through. */
  request<Result>(method: string, params: object): Promise<Result> {
    const id = `zelvik-${++this.#requests}`;
    this.send({ id, method, params });
    return new Promise((resolve, reject) =>
      this.#waiting.set(id, ({ result, error }) =>
        error ? reject(new Error(error.message)) : resolve(result as Result),
      ),
    );
  }

  #receive(line: string) {
    const message = parse(line);
    if (!message) return;
    const settle = message.method === undefined && this.#waiting.get(message.id);
    if (!settle) return this.onMessage(message);
    this.#waiting.delete(message.id);
    settle(message);
  }
}
