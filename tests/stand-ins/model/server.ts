// The stand-in model service: scripted turns, titles, experts, pictures, and the lists of models and prices.
import { randomBytes } from 'node:crypto';
import type { ServerResponse } from 'node:http';
import { must, Refusal, USER_AGENT, type Call, type Reply } from '../lib/call.ts';
import { png } from '../lib/png.ts';
import { StandIn, type StandInOptions } from '../lib/server.ts';
import { Answer, messageItem } from './answer.ts';
import { Authoring } from './authoring.ts';
import { ModelRequest, type RequestBody } from './request.ts';
import { say, type Step } from './steps.ts';

const TITLE_MODEL = 'gpt-6-luna';
const TITLE_CHARACTERS = 12;

/** The steps that follow the calls already answered, up to and including the next call. */
function stepsOfThisAnswer(script: Step[], callsAnswered: number): Step[] {
  const answers: Step[][] = [[]];
  for (const step of script) {
    answers.at(-1)?.push(step);
    if (step.callsTool) answers.push([]);
  }
  return answers[callsAnswered] ?? [];
}

export class ModelService extends StandIn {
  apiKey = `sk-${randomBytes(16).toString('hex')}`;
  models = ['gpt-6.1-sol', TITLE_MODEL, 'gpt-image-2', 'text-embedding-4'];
  /** The turn for a message that no script fits. */
  unscripted: Step[] = [say((turn) => `收到：${turn.prompt}`)];
  /** The verdict of every automatic review. */
  review: 'allow' | 'deny' = 'allow';
  titleOf = (message: string) => [...message].slice(0, TITLE_CHARACTERS).join('');
  picture = png();
  /** Every request for a turn so far; titles, experts and reviews are not among them. */
  readonly turns: ModelRequest[] = [];
  readonly authoring = new Authoring();
  readonly #scripts: { cue: string; steps: Step[] }[] = [];

  constructor() {
    super();
    this.#serve('POST /v1/responses', (call, response) => this.#respond(call, response));
    this.#serve('POST /v1/images/generations', (call) => this.#draw(call));
    this.#serve('GET /v1/models', () => ({ json: { data: this.models.map((id) => ({ id })) } }));
    this.#serve('GET /v1/pricing', () => ({ json: this.models.map((model) => ({ model, price: 0 })) }));
  }

  get baseUrl(): string {
    return `${this.url}/v1`;
  }

  /** The `assistant` member of a profile that hands out this service. */
  get endpoint() {
    return { base_url: this.baseUrl, api_key: this.apiKey };
  }

  /** Plays the steps whenever the user's newest message holds the cue. A later script wins. */
  script(cue: string, steps: Step[]) {
    this.#scripts.push({ cue, steps });
  }

  /** Whether the text was anywhere in any request. */
  received(text: string): boolean {
    return this.calls().some((call) => call.body.includes(text));
  }

  #serve(route: string, run: (call: Call, response: ServerResponse) => Reply | Promise<Reply | void>) {
    this.route(route, (call, response) => {
      if (call.bearer() !== this.apiKey) throw new Refusal(401, { error: { message: 'Incorrect API key' } });
      return run(call, response);
    });
  }

  async #respond(call: Call, response: ServerResponse): Promise<Reply | void> {
    const request = new ModelRequest(call.json<RequestBody>());
    if (!request.body.stream) return this.#title(call, request);

    const answer = new Answer(response);
    for (const step of this.#stepsFor(call, request)) {
      await step.play(answer, request);
      if (answer.over) return;
    }
    answer.complete();
  }

  #stepsFor(call: Call, request: ModelRequest): Step[] {
    // The agent always sends a list of items.
    if (typeof request.body.input === 'string') return this.authoring.stepsFor(call, request);
    return request.isReview ? this.#verdict() : this.#continueTurn(request);
  }

  #continueTurn(request: ModelRequest): Step[] {
    this.turns.push(request);
    const script = this.#scripts.findLast(({ cue }) => request.prompt.includes(cue));
    return stepsOfThisAnswer(script?.steps ?? this.unscripted, request.results.length);
  }

  #verdict(): Step[] {
    const risk_level = this.review === 'allow' ? 'low' : 'high';
    return [say(JSON.stringify({ outcome: this.review, risk_level, rationale: '替身模型的固定结论' }))];
  }

  #title(call: Call, { body, prompt }: ModelRequest): Reply {
    call.header('User-Agent', USER_AGENT);
    must(body.model === TITLE_MODEL && body.reasoning?.effort === 'none', 'only a title is not streamed');
    const message = /^<message>\n(.*)\n<\/message>$/s.exec(prompt)?.[1];
    must(message !== undefined, 'the message is not wrapped');
    return { json: { output: [messageItem(this.titleOf(message))] } };
  }

  #draw(call: Call): Reply {
    const { model, prompt, n } = call.json(['model', 'prompt', 'n', 'size', 'quality']);
    must(model === 'gpt-image-2' && n === 1 && typeof prompt === 'string', 'not a request for one picture');
    return { json: { data: [{ b64_json: this.picture.toString('base64') }] } };
  }
}

export function startModelService(options: StandInOptions = {}): Promise<ModelService> {
  return new ModelService().listen(options);
}
