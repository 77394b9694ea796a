// Plays the agent's part towards a tool server that runs as a real child process.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { onTestFinished } from 'vitest';
import { Peer, type Message } from './peer.ts';
import type { Arguments, ToolDefinition, ToolResult } from './tools.ts';

export function scratchFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), 'zelvik 工具 '));
  onTestFinished(() => rmSync(folder, { recursive: true, force: true, maxRetries: 5 }));
  return folder;
}

export async function startToolServer(script: string[], options: { env?: object; cwd?: string } = {}) {
  const child = spawn(process.execPath, script, {
    cwd: options.cwd,
    env: { ...process.env, ...options.env },
  });
  const exited = once(child, 'exit');
  const peer = new Peer(child.stdout, child.stdin);
  const requests: Message[] = [];
  let everything = '';
  let calls = 0;
  for (const stream of [child.stdout, child.stderr]) stream.on('data', (bytes) => (everything += bytes));
  peer.onMessage = (message) => void (message.id !== undefined && message.method && requests.push(message));

  async function stop() {
    child.stdin.end();
    await exited;
  }
  onTestFinished(stop);

  const clientInfo = { name: 'test', version: '0' };
  await peer.request('initialize', {
    protocolVersion: '2025-06-18',
    capabilities: { elicitation: {} },
    clientInfo,
  });
  peer.send({ method: 'notifications/initialized' });

  return {
    pid: child.pid,
    peer,
    exited,
    stop,
    /** What the server has asked of the agent and the test has not yet taken. */
    requests,
    /** All that it has written to either stream. */
    output: () => everything,
    async toolNames() {
      const { tools } = await peer.request<{ tools: ToolDefinition[] }>('tools/list', {});
      return tools.map(({ name }) => name);
    },
    call(name: string, given: Arguments = {}) {
      const _meta = { threadId: 'thread', callId: `call-${++calls}` };
      return peer.request<ToolResult>('tools/call', { name, arguments: given, _meta });
    },
  };
}
