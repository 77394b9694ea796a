// A small agent that plays back `script.json` in its home: for faults that the real one cannot be made
// to show, and for benchmarks, where its own speed must not count.
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { paced, type Pace } from '../model/steps.ts';

export interface AgentScript {
  /** Earlier conversations, each made up of that many items. */
  threads?: { name: string; items: number }[];
  /** What to do when a message holds the key. Any other message is answered with itself. */
  turns?: Record<string, ScriptedTurn>;
}

export interface ScriptedTurn {
  /** Written first, one byte a character, so it need not be UTF-8. */
  raw?: string;
  say?: string;
  pace?: Pace;
  /** Ends the process with this code in place of completing the turn. */
  exit?: number;
}

interface Turn {
  id: string;
  startedAt: number;
  items: object[];
}

interface Params {
  threadId: string;
  input: { text?: string }[];
}

if (process.argv.includes('--version')) {
  console.log('scripted-agent 0.0.0');
  process.exit();
}

const now = () => Math.floor(Date.now() / 1000);
const write = (message: object) => console.log(JSON.stringify(message));
const userMessage = (content: object[]) => ({ type: 'userMessage', id: randomUUID(), content });
const agentMessage = (text: string) => ({ type: 'agentMessage', id: randomUUID(), text });

function earlierTurn(number: number): Turn {
  const command = {
    command: `cat 报告${number}.md`,
    status: 'completed',
    exitCode: 0,
    aggregatedOutput: '内容',
  };
  const items = [
    userMessage([{ type: 'text', text: `第 ${number} 个问题：这份报告说了什么？` }]),
    { type: 'reasoning', id: randomUUID(), summary: ['先读一遍报告'], content: [] },
    { type: 'commandExecution', id: randomUUID(), ...command },
    agentMessage(`第 ${number} 个回答，**要点**有两条：\n\n- 收入比上个月多了一成\n- 成本见 \`成本.xlsx\``),
  ];
  return { id: randomUUID(), startedAt: now(), items };
}

function earlierTurns(items: number): Turn[] {
  const turns = [];
  for (let left = items; left > 0; left -= turns.at(-1)?.items.length ?? 0) {
    const turn = earlierTurn(turns.length + 1);
    turns.push({ ...turn, items: turn.items.slice(-left) });
  }
  return turns;
}

const script: AgentScript = JSON.parse(
  readFileSync(join(process.env.CODEX_HOME ?? '', 'script.json'), 'utf8'),
);
const threads = new Map<string, { id: string; name: string | null; turns: Turn[] }>();

function addThread(name: string | null, turns: Turn[]) {
  const thread = {
    id: `thread-${threads.size + 1}`,
    name,
    preview: '',
    cwd: process.cwd(),
    updatedAt: now(),
    turns,
  };
  threads.set(thread.id, thread);
  return thread;
}

for (const { name, items } of script.threads ?? []) addThread(name, earlierTurns(items));

async function playTurn(turn: Turn, { threadId, input }: Params) {
  const notify = (method: string, params: object) =>
    write({ method, params: { threadId, turnId: turn.id, ...params } });
  const prompt = input.map(({ text }) => text).join('');
  const cued = Object.entries(script.turns ?? {}).find(([cue]) => prompt.includes(cue));
  const { raw, say, pace, exit }: ScriptedTurn = cued?.[1] ?? { say: prompt };

  notify('turn/started', { turn });
  notify('item/completed', { item: userMessage(input) });
  if (raw) process.stdout.write(Buffer.from(raw, 'latin1'));
  if (say) {
    const item = agentMessage(say);
    notify('item/started', { item: { ...item, text: '' } });
    for await (const delta of paced(say, pace)) notify('item/agentMessage/delta', { itemId: item.id, delta });
    notify('item/completed', { item });
  }
  if (exit !== undefined) process.exit(exit);
  notify('turn/completed', { turn: { ...turn, status: 'completed' } });
}

const METHODS: Record<string, (params: Params) => object> = {
  'model/list': () => ({ data: [] }),
  'thread/list': () => ({ data: [...threads.values()].map((thread) => ({ ...thread, turns: [] })) }),
  'thread/start': () => ({ thread: addThread(null, []) }),
  'thread/resume': ({ threadId }) => ({ thread: threads.get(threadId) }),
  'turn/start'(params) {
    const turn = { id: randomUUID(), startedAt: now(), items: [] };
    setImmediate(playTurn, turn, params);
    return { turn };
  },
};

for await (const line of createInterface({ input: process.stdin })) {
  const { id, method, params } = JSON.parse(line);
  if (method) write({ id, result: METHODS[method]?.(params) ?? {} });
}
