// One request for a model answer, and where in its turn the conversation stands.

interface InputItem {
  type?: string;
  role?: string;
  content?: string | { type: string; text?: string }[];
  output?: string | { text?: string }[];
}

export interface RequestBody {
  model: string;
  input: string | InputItem[];
  instructions?: string;
  stream?: boolean;
  reasoning?: { effort?: string };
  text?: { format?: unknown };
}

/** The agent also speaks in the user's role: the environment, a skill, a stopped turn. */
const AGENT_NOTE = /^(<(?!image\b|message>)\w+[\s>]|# AGENTS\.md)/;

const textOf = (parts: InputItem['output'] = '') =>
  typeof parts === 'string' ? parts : parts.map((part) => part.text ?? '').join('\n');

export class ModelRequest {
  readonly body: RequestBody;
  /** The newest thing that the user said. */
  readonly prompt: string;
  /** How many pictures came with it. */
  readonly pictures: number;
  /** What the tools called since then have answered. */
  readonly results: string[];

  constructor(body: RequestBody) {
    const items = typeof body.input === 'string' ? [{ role: 'user', content: body.input }] : body.input;
    const fromUser = (item: InputItem) => item.role === 'user' && !AGENT_NOTE.test(textOf(item.content));
    const [message, ...rest]: InputItem[] = items.slice(items.findLastIndex(fromUser));
    const parts = typeof message?.content === 'object' ? message.content : [];
    this.body = body;
    this.prompt = textOf(message?.content);
    this.pictures = parts.filter((part) => part.type === 'input_image').length;
    this.results = rest.filter((item) => item.type?.endsWith('_output')).map((item) => textOf(item.output));
  }

  /** The agent asks whether an action may run without the user's approval. */
  get isReview(): boolean {
    return JSON.stringify(this.body.text?.format ?? '').includes('risk_level');
  }
}
