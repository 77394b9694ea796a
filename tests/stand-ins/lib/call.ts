// One request to a stand-in, the checks that a route makes on it, and the forms of an answer.
import type { IncomingHttpHeaders, IncomingMessage, ServerResponse } from 'node:http';

export interface Reply {
  status?: number;
  headers?: Record<string, string | number>;
  /** Sent as JSON, unless `body` is given. */
  json?: unknown;
  body?: string | Buffer;
}

/** A refusal that belongs to the protocol. Whatever else a route throws is a fault of the client. */
export class Refusal extends Error {
  readonly reply: Reply;

  constructor(status: number, json: unknown) {
    super(`refused with ${status}`);
    this.reply = { status, json };
  }
}

export function refuse(status: number, message: string): never {
  throw new Refusal(status, { message });
}

/** Fails the test when the client sent something that it never should. */
export function must(condition: unknown, complaint: string): asserts condition {
  if (!condition) throw new Error(complaint);
}

export class Call {
  readonly method: string;
  readonly path: string;
  readonly query: URLSearchParams;
  readonly headers: IncomingHttpHeaders;
  readonly body: Buffer;
  params: Record<string, string> = {};

  constructor(request: IncomingMessage, body: Buffer) {
    const [path = '', query] = (request.url ?? '').split('?', 2);
    this.method = request.method ?? '';
    this.path = path;
    this.query = new URLSearchParams(query);
    this.headers = request.headers;
    this.body = body;
  }

  /** The decoded path segment that `:name` or `*name` stands for in the route. */
  param(name: string): string {
    return this.params[name] ?? '';
  }

  /** A header that must be present, and must match `expected` when that is given. */
  header(name: string, expected?: string | RegExp): string {
    const value = this.headers[name.toLowerCase()];
    must(typeof value === 'string', `header ${name} is missing`);
    const fits = typeof expected === 'string' ? value === expected : (expected?.test(value) ?? true);
    must(fits, `header ${name} is "${value}", expected ${String(expected)}`);
    return value;
  }

  lacks(...names: string[]) {
    for (const name of names) must(!(name.toLowerCase() in this.headers), `header ${name} must not be sent`);
  }

  bearer(): string {
    return this.header('Authorization', /^Bearer /).slice('Bearer '.length);
  }

  /** The body, which must be a JSON object and, when `keys` is given, hold no other keys. */
  json<Body extends object = Record<string, unknown>>(keys?: readonly string[]): Body {
    this.header('Content-Type', 'application/json');
    const value: unknown = JSON.parse(this.body.toString());
    must(typeof value === 'object' && value !== null && !Array.isArray(value), 'the body is not an object');
    for (const key of Object.keys(value)) must(keys?.includes(key) ?? true, `unexpected key ${key}`);
    return value as Body;
  }
}

export function send(response: ServerResponse, { status = 200, headers, json, body }: Reply) {
  const typed = body === undefined && json !== undefined;
  const bytes = typed ? JSON.stringify(json) : (body ?? '');
  response.writeHead(status, {
    ...(typed && { 'Content-Type': 'application/json' }),
    'Content-Length': Buffer.byteLength(bytes),
    ...headers,
  });
  response.end(bytes);
}

/** The user agent of the desktop program, on every platform. */
export const USER_AGENT = /^Zelvik\/\d+\.\d+\.\d+\S* \(windows; x86_64\)$/;
