// Stands between the agent and a tool server. Everything passes through; on the way the relay adds its
// own tools, masks the user's secrets, and takes a picture after each step.
import { setTimeout as sleep } from 'node:timers/promises';
import { INTERNAL_ERROR, type Id, type Message, type Peer } from '../lib/peer.ts';
import { errorResult, resultOf, type ToolCall, type ToolDefinition, type ToolResult } from '../lib/tools.ts';
import { Ask, type AskServices } from './ask.ts';
import type { AskTool, Surface } from './surface.ts';

/** How long a step waits for the picture of the step before. */
const PICTURE_WAIT_MS = 4000;

export class Relay {
  readonly #server: Peer;
  readonly #surface: Surface;
  readonly #services: AskServices;
  /** The agent's requests that have no answer yet. */
  readonly #open = new Map<Id, Message>();
  readonly #asks = new Map<Id, Ask>();
  #picture: Promise<unknown> = Promise.resolve();

  constructor(server: Peer, surface: Surface, services: AskServices) {
    this.#server = server;
    this.#surface = surface;
    this.#services = services;
    services.agent.onMessage = (message) => void this.#fromAgent(message);
    server.onMessage = (message) => void this.#fromServer(message);
  }

  /** For when the server has ended: nothing that is open will ever be answered. */
  failOpenCalls(message: string) {
    for (const ask of this.#asks.values()) ask.end();
    for (const id of this.#open.keys()) this.#answer({ id, error: { code: INTERNAL_ERROR, message } });
  }

  async #fromAgent(message: Message) {
    const { id, method, params } = message;
    if (method === 'notifications/cancelled') this.#cancel((params as { requestId: Id }).requestId);
    if (id === undefined || method === undefined) return this.#server.send(message);

    this.#open.set(id, message);
    if (method !== 'tools/call') return this.#server.send(message);

    const call = params as ToolCall;
    const tool = this.#surface.tools.find(({ definition }) => definition.name === call.name);
    const objection = tool ? null : await this.#surface.objection?.(call);
    await this.#picture;
    if (!this.#open.has(id)) return; // Cancelled meanwhile.

    if (objection) this.#answer({ id, result: errorResult(objection) });
    else if (tool) await this.#runOwnTool(id, tool, call);
    else this.#server.send(message);
  }

  async #fromServer(message: Message) {
    const { agent, secrets } = this.#services;
    const { id, method, params } = message;
    if (id === undefined || method !== undefined)
      return agent.send({ ...message, params: secrets.maskAll(params) });

    const request = this.#open.get(id);
    if (request?.method === 'tools/call') return this.#finishStep(request.params as ToolCall, message);
    const { result, error } = request?.method === 'tools/list' ? this.#withOwnTools(message) : message;
    this.#answer({ id, ...secrets.maskAll({ result, error }) });
  }

  #cancel(id: Id) {
    this.#open.delete(id);
    this.#asks.get(id)?.end();
  }

  #answer(answer: Message) {
    if (answer.id !== undefined && this.#open.delete(answer.id)) this.#services.agent.send(answer);
  }

  #withOwnTools(answer: Message): Message {
    const page = answer.result as { tools: ToolDefinition[]; nextCursor?: string } | undefined;
    if (!page || page.nextCursor) return answer;
    const own = this.#surface.tools.map(({ definition }) => definition);
    return { ...answer, result: { ...page, tools: [...page.tools, ...own] } };
  }

  async #runOwnTool(id: Id, tool: AskTool, call: ToolCall) {
    const ask = new Ask(call, this.#services);
    this.#asks.set(id, ask);
    const result = await resultOf(() => tool.run(call.arguments ?? {}, ask));
    ask.end();
    this.#asks.delete(id);
    await this.#finishStep(call, { id, result });
  }

  async #finishStep(call: ToolCall, { id, result, error }: Message) {
    const { secrets } = this.#services;
    if (result) {
      await Promise.allSettled(this.#surface.filesOf(result).map((file) => secrets.maskFile(file)));
      this.#picture = Promise.race([this.#showPicture(call, result), sleep(PICTURE_WAIT_MS)]);
    }
    this.#answer({ id, ...secrets.maskAll({ result, error }) });
  }

  async #showPicture(call: ToolCall, result: ToolResult) {
    const { frames } = this.#services;
    const picture = await this.#surface.pictureAfter(call, result).catch(() => null);
    const details = picture === 'closed' ? { closed: true } : picture && frames.store(picture);
    if (details) frames.announce(call, 'frame', details);
  }
}
