// The engine component for tests and for trying the program out: the real agent and Node.js, each behind
// a two-line launcher that fits it to this machine.
import { mkdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { ComponentFile } from '../account/components.ts';
import type { AccountServer } from '../account/server.ts';
import { fetchedFolder } from '../lib/fetched.ts';
import { CHROMIUM_ENVIRONMENT } from './browser.ts';
import type { AgentScript } from './scripted-agent.ts';

const AGENT_OPTIONS = [
  '--disable plugins', // Or it looks for outside hosts.
  '-c mcp_optional_startup_grace_ms=60000', // The stand-in model calls a tool at once, however slowly its server starts.
];

const launcher = (name: string, command: string) => ({
  name,
  content: Buffer.from(`#!/bin/sh\n${command} "$@"\n`),
});

function nodeFiles(): ComponentFile[] {
  // The agent passes its tool servers next to nothing of its own environment.
  const variables = Object.entries(CHROMIUM_ENVIRONMENT).map((entry) => entry.join('='));
  return [
    { name: 'node-program', content: { path: process.execPath } },
    launcher('node', `${variables.join(' ')} exec "$0-program"`),
  ];
}

function realEngine(): ComponentFile[] {
  const folder = fetchedFolder('agent_folder');
  return [
    { name: 'codex-program', content: { path: join(folder, 'codex') } },
    launcher('codex', `exec "$0-program" ${AGENT_OPTIONS.join(' ')}`),
    { name: 'codex-code-mode-host', content: { path: join(folder, 'codex-code-mode-host') } },
    ...nodeFiles(),
  ];
}

function place(dataDir: string, files: ComponentFile[]) {
  mkdirSync(join(dataDir, 'engine'), { recursive: true });
  for (const { name, content } of files) {
    const path = join(dataDir, 'engine', name);
    if ('path' in content) symlinkSync(content.path, path);
    else writeFileSync(path, content, { mode: 0o755 });
  }
}

/** Offers the real engine for download. */
export const publishEngine = (server: AccountServer) =>
  server.components.publish('engine', '1', realEngine());

/** Puts the real engine in place, as if it had been downloaded. */
export const linkEngine = (dataDir: string) => place(dataDir, realEngine());

/** Puts the scripted agent in the engine's place. */
export function linkScriptedAgent(dataDir: string, script: AgentScript) {
  const agent = join(import.meta.dirname, 'scripted-agent.ts');
  const programs = [
    launcher('codex', `exec "${process.execPath}" "${agent}"`),
    launcher('codex-code-mode-host', 'false'),
  ];
  place(dataDir, [...programs, ...nodeFiles()]);
  mkdirSync(join(dataDir, 'codex'), { recursive: true });
  writeFileSync(join(dataDir, 'codex/script.json'), JSON.stringify(script));
}
