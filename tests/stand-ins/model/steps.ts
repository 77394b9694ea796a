// What the stand-in model can be scripted to do in a turn:
//
//   model.script('整理', [think('先看看'), run('ls'), say((turn) => `找到了 ${turn.results[0]}`)]);
import { setTimeout as sleep } from 'node:timers/promises';
import type { Answer } from './answer.ts';
import type { ModelRequest } from './request.ts';

const RAMBLE_INTERVAL_MS = 50;

export interface Step {
  play(answer: Answer, turn: ModelRequest): void | Promise<unknown>;
  /** The answer ends here; the script goes on when the agent comes back with the tool's result. */
  callsTool?: true;
}

/** Given as it is, or worked out from the turn so far. */
type Given<Value> = Value | ((turn: ModelRequest) => Value);

const valueOf = <Value extends string | object>(given: Given<Value>, turn: ModelRequest) =>
  (typeof given === 'function' ? given(turn) : given) as Value;

export interface Pace {
  deltasPerSecond?: number;
  charactersPerDelta?: number;
}

/** Cuts a text into deltas. They keep to the clock, so a slow reader gets bursts and no longer answer. */
export async function* paced(
  text: string,
  { deltasPerSecond = Infinity, charactersPerDelta = 8 }: Pace = {},
) {
  const characters = [...text];
  const start = performance.now();
  for (let sent = 0; sent * charactersPerDelta < characters.length; sent++) {
    const early = start + (sent * 1000) / deltasPerSecond - performance.now();
    if (early > 0) await sleep(early);
    yield characters.slice(sent * charactersPerDelta, (sent + 1) * charactersPerDelta).join('');
  }
}

export const say = (text: Given<string>, pace?: Pace): Step => ({
  play: (answer, turn) => answer.message(paced(valueOf(text, turn), pace)),
});

/** One message that stops at each promise among its pieces until that settles. */
export function sayInPieces(...pieces: (string | Promise<unknown>)[]): Step {
  async function* deltas() {
    for (const piece of pieces) {
      if (typeof piece === 'string') yield piece;
      else await piece;
    }
  }
  return { play: (answer) => answer.message(deltas()) };
}

/** One message that keeps growing until the promise settles. */
export function rambleUntil(end: Promise<unknown>): Step {
  async function* deltas() {
    const ended = end.then(() => true);
    while (!(await Promise.race([ended, sleep(RAMBLE_INTERVAL_MS, false)]))) yield '然后';
  }
  return { play: (answer) => answer.message(deltas()) };
}

export const think = (summary: string): Step => ({ play: (answer) => answer.thought(summary) });

/** Calls a tool of the agent, one of Zelvik's own (`ask_user`), or a tool server's ("playwright/browser_click"). */
export function callTool(name: string, input: Given<object> = {}): Step {
  const [server, tool] = name.split('/');
  const named = tool ? { namespace: `mcp__${server}`, name: tool } : { name };
  return {
    callsTool: true,
    play: (answer, turn) =>
      answer.toolCall({ type: 'function_call', ...named, arguments: JSON.stringify(valueOf(input, turn)) }),
  };
}

/** Runs a command in the agent's sandbox, which needs no approval. */
export const run = (cmd: string) => callTool('exec_command', { cmd, login: false });

/** Runs a command outside the sandbox, which needs one. */
export const askToRun = (cmd: string, justification = '这一步要在沙箱外运行') =>
  callTool('exec_command', { cmd, login: false, sandbox_permissions: 'require_escalated', justification });

/** Creates or replaces a file as a file change. Outside the working folder that needs an approval. */
export function writeFile(path: string, content: string): Step {
  const lines = content.split('\n').map((line) => `+${line}`);
  const input = ['*** Begin Patch', `*** Add File: ${path}`, ...lines, '*** End Patch'].join('\n');
  return {
    callsTool: true,
    play: (answer) => answer.toolCall({ type: 'custom_tool_call', name: 'apply_patch', input }),
  };
}

/** Holds the turn until the test lets it go on. */
export const waitFor = (gate: Promise<unknown>): Step => ({ play: () => gate });

export const stall = () => waitFor(new Promise(() => {}));

/** Starts the answer and then says nothing for a while, as a model that reasons at length does. */
export const silentFor = (ms: number): Step => ({
  play: async (answer) => {
    answer.begin();
    await sleep(ms);
  },
});

/** Answers with an HTTP error. The agent gives up at once on 400, and retries most others. */
export const refuseWith = (status: number, message: string): Step => ({
  play: (answer) => answer.refuse(status, message),
});

/** Reports an error inside the stream. */
export const failWith = (message: string): Step => ({ play: (answer) => answer.fail(message) });

export const breakOff = (): Step => ({ play: (answer) => answer.breakOff() });

/** Breaks off between two bytes of one character. */
export const breakOffInCharacter = (): Step => ({
  play: (answer) =>
    answer.breakOff(Buffer.from('data: {"type":"response.output_text.delta","delta":"字').subarray(0, -1)),
});
