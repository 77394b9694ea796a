// One question to the user, shown as a card in the chat: an MCP elicitation with Zelvik's own keys.
import { randomUUID } from 'node:crypto';
import { setTimeout as sleep } from 'node:timers/promises';
import type { Peer } from '../lib/peer.ts';
import { objectSchema, requiredText, textSchema, type Arguments, type ToolCall } from '../lib/tools.ts';
import type { Frames } from './frames.ts';
import type { Secrets } from './secrets.ts';
import type { Picture } from './surface.ts';

const WATCH_INTERVAL_MS = 1000;

export interface Card {
  message: string;
  url?: string;
  title?: string;
  app?: string;
  /** The label of the button that is pressed after filling in. */
  submit?: string;
}

export interface Field {
  label: string;
  secret: boolean;
}

interface Answer {
  action: 'accept' | 'decline' | 'cancel';
  content?: Record<string, unknown> | null;
}

export const MESSAGE_SCHEMA = textSchema('卡片上给用户看的一句中文说明');

/** The `fields` argument of a form tool; `place` adds how a field's input is found. */
export const fieldsSchema = (place: Record<string, object>) => ({
  type: 'array',
  minItems: 1,
  items: objectSchema(
    {
      label: textSchema('这一项叫什么，比如「手机号」「密码」'),
      secret: { type: 'boolean', description: '密码这类不能让你看到的内容' },
      ...place,
    },
    ['label', ...Object.keys(place)],
  ),
});

export function readFields<Place>(given: Arguments, placeOf: (field: Arguments) => Place): (Field & Place)[] {
  if (!Array.isArray(given.fields) || given.fields.length === 0) throw new Error('缺少参数 fields');
  return given.fields.map((field: Arguments) => ({
    label: requiredText(field, 'label'),
    secret: field.secret === true,
    ...placeOf(field),
  }));
}

export const NOT_FILLED = '用户没有填写。不要再问同样的内容，换个办法或者问问用户想怎么做。';

export interface AskServices {
  agent: Peer;
  frames: Frames;
  secrets: Secrets;
}

export class Ask {
  readonly #id = randomUUID();
  readonly #ended = new AbortController();
  readonly #call: ToolCall;
  readonly #services: AskServices;

  constructor(call: ToolCall, services: AskServices) {
    this.#call = call;
    this.#services = services;
  }

  /** Takes the card down, should it still be there. */
  end() {
    if (this.#ended.signal.aborted) return;
    this.#ended.abort();
    this.#services.frames.announce(this.#call, 'qr-done', { ask: this.#id });
  }

  /** Answers the fields with the user's values in the clear, or null when the user declined. */
  async form<Asked extends Field>(
    card: Card,
    fields: Asked[],
  ): Promise<(Asked & { value: string })[] | null> {
    const { secrets } = this.#services;
    const keyed = fields.map((field, index) => [`field${index + 1}`, field] as const);
    const properties = keyed.map(([key, { label }]) => [key, { type: 'string', title: label }]);
    const schema = objectSchema(
      Object.fromEntries(properties),
      keyed.map(([key]) => key),
    );
    const secret = keyed.filter(([, field]) => field.secret).map(([key]) => key);

    const { action, content } = await this.#elicit(
      card,
      { kind: 'form', secret, key: secrets.publicKey },
      schema,
    );
    if (action !== 'accept' || this.#ended.signal.aborted) return null;
    return keyed.map(([key, field]) => ({
      ...field,
      value: secrets.open(String(content?.[key] ?? ''), field.secret),
    }));
  }

  /**
   * Shows a picture and keeps it fresh through `look`, until the user answers or `look` sees that the
   * thing is done. Answers false when the user gave up.
   */
  async watch(kind: 'qr' | 'act', card: Card, first: Picture, look: () => Promise<Picture | 'done'>) {
    const qr = this.#services.frames.store(first)?.path;
    const answered = this.#elicit(card, { kind, qr }, objectSchema({}, []));
    return Promise.race([
      answered.then(({ action }) => action === 'accept'),
      this.#follow(card, first, look),
    ]);
  }

  async #follow({ message }: Card, first: Picture, look: () => Promise<Picture | 'done'>): Promise<true> {
    const { frames } = this.#services;
    const { signal } = this.#ended;
    for (let shown = first; ;) {
      await sleep(WATCH_INTERVAL_MS, null, { signal });
      const seen = await look().catch(() => shown); // A page in the middle of loading cannot be pictured.
      if (seen === 'done') return true;
      if (seen.image.data === shown.image.data || signal.aborted) continue;
      shown = seen;
      const stored = frames.store(seen);
      if (stored) frames.announce(this.#call, 'qr', { ask: this.#id, message, ...stored });
    }
  }

  #elicit({ message, ...place }: Card, details: object, requestedSchema: object): Promise<Answer> {
    const { agent, secrets } = this.#services;
    const entries = Object.entries({ ask: this.#id, ...secrets.maskAll(place), ...details });
    const _meta = Object.fromEntries(entries.map(([key, value]) => [`zelvik/${key}`, value]));
    return agent.request<Answer>('elicitation/create', { mode: 'form', message, requestedSchema, _meta });
  }
}
