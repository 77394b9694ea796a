// One connection to the agent: frames requests, matches replies, and routes what the agent sends.
import { events, native, type Unlisten } from '../bridge';
import { errorText } from '../lib/errors';
import { asRecord, asText, parseJson } from '../lib/json';
import type { RequestId, Requests, ServerRequestParams } from './protocol';

const REQUEST_FAILED = -32601;
const CLOSED = '已关闭';

export interface ClientOwner {
  onNotification(method: string, params: object): void;
  onServerRequest(method: string, params: ServerRequestParams, id: RequestId): Promise<object>;
  onExit(code: number | null): void;
}

export class AgentClient {
  readonly #owner: ClientOwner;
  readonly #pending = new Map<number, { resolve(result: unknown): void; reject(error: unknown): void }>();
  #listening: Promise<Unlisten>[] = [];
  #seq = 0;
  #closed = false;

  constructor(owner: ClientOwner) {
    this.#owner = owner;
  }

  /** Starts the agent, but only once nothing that it says can be missed. */
  async connect(): Promise<void> {
    this.#listening = [
      events.assistantMessage.listen((line) => this.#closed || this.#handleLine(line)),
      events.assistantExit.listen((code) => this.#closed || this.#handleExit(code)),
    ];
    await Promise.all(this.#listening);
    if (!this.#closed) await native.assistantStart();
  }

  request<Method extends keyof Requests>(method: Method, params: Requests[Method][0]) {
    const id = ++this.#seq;
    return new Promise<Requests[Method][1]>((resolve, reject) => {
      this.#pending.set(id, { resolve, reject });
      this.#write({ id, method, params }).catch((error) => {
        this.#pending.delete(id);
        reject(error);
      });
    });
  }

  dispose() {
    this.#closed = true;
    for (const listening of this.#listening) listening.then((unlisten) => unlisten()).catch(() => {});
    this.#rejectPending(CLOSED);
  }

  async #write(message: object) {
    if (this.#closed) throw new Error(CLOSED);
    await native.assistantSend(JSON.stringify(message));
  }

  #handleLine(line: string) {
    const message = asRecord(parseJson(line));
    const { id, method } = message;
    if (typeof method !== 'string') {
      if (typeof id === 'number') this.#settle(id, message);
    } else if (id === undefined || id === null) {
      this.#owner.onNotification(method, asRecord(message.params));
    } else {
      this.#serve(method, asRecord(message.params), id as RequestId).catch(() => {});
    }
  }

  async #serve(method: string, params: ServerRequestParams, id: RequestId) {
    const answer = await this.#owner.onServerRequest(method, params, id).then(
      (result) => ({ result }),
      (error) => ({ error: { code: REQUEST_FAILED, message: errorText(error) } }),
    );
    await this.#write({ id, ...answer });
  }

  #settle(id: number, { error, result }: Record<string, unknown>) {
    const request = this.#pending.get(id);
    this.#pending.delete(id);
    if (error) request?.reject(new Error(asText(asRecord(error).message) || JSON.stringify(error)));
    else request?.resolve(result);
  }

  #handleExit(code: number | null) {
    this.#rejectPending('助手进程已退出');
    this.#owner.onExit(code);
  }

  #rejectPending(text: string) {
    this.#pending.forEach((request) => request.reject(new Error(text)));
    this.#pending.clear();
  }
}
