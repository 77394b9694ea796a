// One model answer, written as the Server-Sent Events of the Responses API.
import { randomUUID } from 'node:crypto';
import type { ServerResponse } from 'node:http';
import { send } from '../lib/call.ts';

const USAGE = { input_tokens: 1200, output_tokens: 80, total_tokens: 1280 };

const newId = (prefix: string) => `${prefix}_${randomUUID().replaceAll('-', '')}`;

export const messageItem = (text: string) => ({
  type: 'message',
  role: 'assistant',
  content: [{ type: 'output_text', text }],
});

export class Answer {
  readonly #id = newId('resp');
  readonly #response: ServerResponse;
  readonly #output: object[] = [];

  constructor(response: ServerResponse) {
    this.#response = response;
  }

  /** True once the answer has ended, or the client has hung up. */
  get over(): boolean {
    return this.#response.writableEnded || this.#response.destroyed;
  }

  /** Starts the stream, with nothing in it yet. */
  begin() {
    this.#start();
  }

  async message(deltas: AsyncIterable<string>) {
    const id = newId('msg');
    this.#event('response.output_item.added', { item: { ...messageItem(''), id, content: [] } });
    let text = '';
    for await (const delta of deltas) {
      if (this.over) return;
      text += delta;
      this.#event('response.output_text.delta', { item_id: id, delta });
    }
    this.#finishItem({ ...messageItem(text), id });
  }

  thought(text: string) {
    const item = { type: 'reasoning', id: newId('rs'), summary: [] };
    this.#event('response.output_item.added', { item });
    this.#event('response.reasoning_summary_text.delta', { item_id: item.id, summary_index: 0, delta: text });
    this.#finishItem({ ...item, summary: [{ type: 'summary_text', text }] });
  }

  toolCall(item: object) {
    this.#finishItem({ call_id: newId('call'), ...item });
  }

  complete() {
    this.#event('response.completed', { response: { id: this.#id, output: this.#output, usage: USAGE } });
    this.#response.end();
  }

  /** Only before anything was written. */
  refuse(status: number, message: string) {
    send(this.#response, { status, json: { error: { message } } });
  }

  fail(message: string) {
    this.#event('response.failed', {
      response: { id: this.#id, error: { code: 'invalid_prompt', message } },
    });
    this.#response.end();
  }

  /** Ends the stream without its closing event. */
  breakOff(lastBytes?: Buffer) {
    this.#response.end(lastBytes);
  }

  #finishItem(item: object) {
    this.#output.push(item);
    this.#event('response.output_item.done', { item });
  }

  #start() {
    if (this.over || this.#response.headersSent) return;
    this.#response.writeHead(200, { 'Content-Type': 'text/event-stream' });
    this.#event('response.created', { response: { id: this.#id } });
  }

  #event(type: string, fields: object) {
    if (this.over) return;
    this.#start();
    this.#response.write(`event: ${type}\ndata: ${JSON.stringify({ type, ...fields })}\n\n`);
  }
}
