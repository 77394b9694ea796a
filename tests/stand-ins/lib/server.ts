// The strict loopback server under every stand-in. An unknown path or a route that throws is recorded
// as a violation, and `close` then fails the test.
import { once } from 'node:events';
import http, { type IncomingMessage, type ServerResponse } from 'node:http';
import https from 'node:https';
import type { AddressInfo, Socket } from 'node:net';
import type { Duplex } from 'node:stream';
import { buffer } from 'node:stream/consumers';
import { Call, must, Refusal, send, type Reply } from './call.ts';
import { testRoot, type TestRoot } from './tls.ts';

/** Answers a `Reply`, or writes to `response` itself (a stream) and answers nothing. */
export type Handler = (call: Call, response: ServerResponse) => Reply | void | Promise<Reply | void>;
/** Takes over the connection, typically with `WebSocketServer.handleUpgrade`. */
export type UpgradeHandler = (call: Call, request: IncomingMessage, socket: Duplex, head: Buffer) => void;

/**
 * What happens to one request in place of its usual answer.
 * - `drop`: the route runs, then the connection is cut before the answer.
 * - `stall`: the request is read and never answered.
 * - a `Reply`: it is sent and the route does not run.
 * - a promise: the route runs at once, and its answer is held back until the promise settles.
 */
export type Fault = 'drop' | 'stall' | Reply | Promise<unknown>;

export interface StandInOptions {
  /** True serves https under `testRoot()`. */
  tls?: boolean | TestRoot;
  port?: number;
}

interface Route<Run> {
  pattern: RegExp;
  run: Run;
}

/** "GET /sites/:id/files/*path": `:name` stands for one segment, `*name` for the rest of the path. */
function compile(route: string): RegExp {
  const source = route
    .replace(/[.+?()[\]]/g, '\\$&')
    .replace(/\/:(\w+)/g, '/(?<$1>[^/]+)')
    .replace(/\/\*(\w+)/g, '/(?<$1>.+)');
  return new RegExp(`^${source}$`);
}

const lineOf = (call: Call) => `${call.method} ${call.path}`;

function resolve<Run>(routes: Route<Run>[], call: Call): Run {
  const route = routes.find(({ pattern }) => pattern.test(lineOf(call)));
  must(route, 'no such route');
  const groups = Object.entries(route.pattern.exec(lineOf(call))?.groups ?? {});
  call.params = Object.fromEntries(groups.map(([name, value]) => [name, decodeURIComponent(value)]));
  return route.run;
}

export class StandIn {
  url = '';
  port = 0;
  readonly violations: string[] = [];
  readonly #calls: Call[] = [];
  readonly #routes: Route<Handler>[] = [];
  readonly #upgrades: Route<UpgradeHandler>[] = [];
  readonly #faults: Route<Fault>[] = [];
  readonly #sockets = new Set<Socket>();
  #server: http.Server | undefined;

  /** Of two routes that fit a request, the one added first serves it. */
  route(route: string, run: Handler) {
    this.#routes.push({ pattern: compile(route), run });
  }

  upgrade(route: string, run: UpgradeHandler) {
    this.#upgrades.push({ pattern: compile(route), run });
  }

  /** Spoils the next request that fits the route. Several faults queue up. */
  failNext(route: string, fault: Fault) {
    this.#faults.push({ pattern: compile(route), run: fault });
  }

  /** The requests received so far, or those that fit the route. */
  calls(route?: string): Call[] {
    return this.#calls.filter((call) => route === undefined || compile(route).test(lineOf(call)));
  }

  violation(text: string) {
    this.violations.push(text);
    console.error(`stand-in ${this.url}: ${text}`);
  }

  async listen({ tls = false, port = 0 }: StandInOptions = {}): Promise<this> {
    const server = tls ? https.createServer(tls === true ? testRoot() : tls) : http.createServer();
    server.on('request', (request, response) => void this.#serve(request, response));
    server.on('upgrade', (request, socket, head) => this.#serveUpgrade(request, socket, head));
    server.on('connection', (socket: Socket) => {
      this.#sockets.add(socket);
      socket.on('close', () => this.#sockets.delete(socket));
    });
    await once(server.listen(port, '127.0.0.1'), 'listening');
    this.#server = server;
    this.port = (server.address() as AddressInfo).port;
    this.url = `${tls ? 'https' : 'http'}://127.0.0.1:${this.port}`;
    return this;
  }

  async close() {
    const closed = this.#server?.listening && once(this.#server.close(), 'close');
    this.#sockets.forEach((socket) => socket.destroy());
    await closed;
    must(this.violations.length === 0, `the client broke the protocol:\n${this.violations.join('\n')}`);
  }

  async #serve(request: IncomingMessage, response: ServerResponse) {
    const body = await buffer(request).catch(() => null);
    if (!body) return; // The client gave up while sending.
    const call = new Call(request, body);
    this.#calls.push(call);

    const fault = this.#takeFault(call);
    if (fault === 'stall') return;
    if (typeof fault === 'object' && !(fault instanceof Promise)) return send(response, fault);

    let reply: Reply | void;
    try {
      reply = await resolve(this.#routes, call)(call, response);
    } catch (error) {
      reply = this.#replyTo(error, call);
    }
    if (fault === 'drop' || (reply && response.headersSent)) return void response.destroy();
    await fault;
    if (reply) send(response, reply);
  }

  #serveUpgrade(request: IncomingMessage, socket: Duplex, head: Buffer) {
    const call = new Call(request, Buffer.alloc(0));
    this.#calls.push(call);
    socket.on('error', () => socket.destroy());
    try {
      resolve(this.#upgrades, call)(call, request, socket, head);
    } catch (error) {
      const { status = 400 } = this.#replyTo(error, call);
      socket.end(`HTTP/1.1 ${status} ${http.STATUS_CODES[status]}\r\nContent-Length: 0\r\n\r\n`);
    }
  }

  #takeFault(call: Call): Fault | undefined {
    const index = this.#faults.findIndex(({ pattern }) => pattern.test(lineOf(call)));
    return index < 0 ? undefined : this.#faults.splice(index, 1)[0]?.run;
  }

  #replyTo(error: unknown, call: Call): Reply {
    if (error instanceof Refusal) return error.reply;
    const message = `${lineOf(call)}: ${error instanceof Error ? error.message : String(error)}`;
    this.violation(message);
    return { status: 400, json: { message } };
  }
}
