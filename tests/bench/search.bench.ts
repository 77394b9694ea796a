// Searching conversations for a word that none of them holds, so that every log is read to its end.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { App } from '../harness/app.ts';
import { Home } from '../harness/home.ts';
import { medianOfTurns, millisecondsOf, type Row } from './row.ts';

const LOGS = 1000;
const LOG_BYTES = Math.ceil(2 ** 30 / LOGS);
const MESSAGE_SHARE = 0.02;
const ALLOWED_MEGABYTES = 32;
const QUERY = 'Quarterly 预算表';
const LAST_WORDS = '最后一句话';

const SPEECH = '请把这三张表合成一份 summary，按 Region 分开。\nThe "total" 比十月多 12%。';
const OUTPUT = 'src/报表/Module.ts:42: const errorMessage = format("{}", row.total); // 合计\n';

const logLine = (payload: object) =>
  `${JSON.stringify({ timestamp: '2026-01-02T03:04:05.678Z', type: 'event_msg', payload })}\n`;

const completed = (thread: string, item: object) =>
  logLine({ type: 'item_completed', thread_id: thread, item });

const message = (thread: string, type: string, text: string) =>
  completed(thread, { type, id: crypto.randomUUID(), content: [{ type: 'text', text }] });

/** Commands with output of very different lengths, and a message whenever messages fall below their share. */
function sessionLog(thread: string): string {
  const lines: string[] = [];
  const written = { all: 0, messages: 0 };
  for (let turn = 0; written.all < LOG_BYTES; turn++) {
    const speaks = written.messages < written.all * MESSAGE_SHARE;
    const line = speaks
      ? message(thread, turn % 2 ? 'AgentMessage' : 'UserMessage', SPEECH.repeat(1 + (turn % 9)))
      : completed(thread, { type: 'CommandExecution', aggregated_output: OUTPUT.repeat(2 ** (turn % 9)) });
    lines.push(line);
    written.all += Buffer.byteLength(line);
    if (speaks) written.messages += Buffer.byteLength(line);
  }
  return lines.join('');
}

async function appWithLogs() {
  const home = new Home();
  const log = sessionLog('thread');
  for (let number = 0; number < LOGS; number++) {
    const content = log + message('thread', 'UserMessage', LAST_WORDS);
    home.writeData(`codex/sessions/2026/01/${1 + (number % 28)}/${number}.jsonl`, content);
  }
  const app = await App.launch(home);

  /** Fails unless that many messages matched, so that a search which skips logs cannot pass. */
  async function search(query: string, expected: number) {
    const [row] = await app.page.invoke<{ hits: number }[]>('assistant_search_content', { query });
    if ((row?.hits ?? 0) !== expected) throw new Error(`"${query}" matched ${row?.hits} messages`);
  }
  return { app, search, folder: join(home.dataDir, 'codex/sessions') };
}

async function ripgrep(folder: string) {
  const { status, error } = spawnSync('rg', ['-j1', '-F', QUERY, folder]);
  if (status !== 1) throw error ?? new Error(`rg ended with ${status} rather than with "no match"`);
}

const peakMegabytes = (pid: number) =>
  Number(/^VmHWM:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))![1]) / 1024;

/** Brings the peak down to what the process holds now. */
const resetPeak = (pid: number) => writeFileSync(`/proc/${pid}/clear_refs`, '5');

export const rows: Row[] = [
  {
    name: 'search',
    unit: 'ms',
    limit: 2,
    async measure() {
      const { search, folder } = await appWithLogs();
      await search(LAST_WORDS, LOGS);
      return medianOfTurns(5, {
        ours: () => millisecondsOf(() => search(QUERY, 0)),
        baseline: () => millisecondsOf(() => ripgrep(folder)),
      });
    },
  },
  {
    // What the search adds to the idle program, against the allowance.
    name: 'search-memory',
    unit: 'MB',
    limit: 1,
    async measure() {
      const { app, search } = await appWithLogs();
      resetPeak(app.pid);
      const idle = peakMegabytes(app.pid);
      await search(QUERY, 0);
      return { ours: peakMegabytes(app.pid) - idle, baseline: ALLOWED_MEGABYTES };
    },
  },
];
