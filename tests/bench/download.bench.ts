// Installing a large gzip component from loopback: the time against the usual tools, and the memory.
import fs from 'node:fs';
import { join } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { createGzip } from 'node:zlib';
import { accountDriver, driveAccount, signedInHome } from '../harness/account.ts';
import type { Home } from '../harness/home.ts';
import { output } from '../harness/system.ts';
import { testRoot } from '../stand-ins/lib/tls.ts';
import { medianOfTurns, millisecondsOf, type Row } from './row.ts';

const COMPONENT_BYTES = 400_000_000;
const ALLOWED_MEGABYTES = 32;
const ROUNDS = 3;

/** Publishes an engine made of a real program, repeated, so that it unpacks as one does. */
async function publishedComponent() {
  const { home, server } = await signedInHome();
  const path = join(home.root, 'component');
  const program = fs.readFileSync(process.execPath);
  for (let size = 0; size < COMPONENT_BYTES; size += program.length) fs.appendFileSync(path, program);
  fs.truncateSync(path, COMPONENT_BYTES);
  await pipeline(fs.createReadStream(path), createGzip({ level: 1 }), fs.createWriteStream(`${path}.gz`));
  const { files } = await server.components.publish('engine', '1', [
    { name: 'agent', content: { path }, gzip: { path: `${path}.gz` } },
  ]);
  fs.rmSync(path);
  return { home, url: files[0]!.url };
}

async function installWithTools(url: string, folder: string) {
  const file = join(folder, 'agent');
  await output('curl', [
    '-fsS',
    '--noproxy',
    '*',
    '--cacert',
    testRoot().caFile,
    '--create-dirs',
    '-o',
    `${file}.gz`,
    url,
  ]);
  await output('openssl', ['dgst', '-sha256', `${file}.gz`]);
  await output('gunzip', [`${file}.gz`]);
  await output('openssl', ['dgst', '-sha256', file]);
}

async function peakMegabytes(home: Home, ...action: string[]): Promise<number> {
  const report = join(home.root, 'peak');
  await output('/usr/bin/time', ['-f', '%M', '-o', report, accountDriver, home.dataDir, ...action], home.env);
  return Number(fs.readFileSync(report, 'utf8')) / 1024;
}

export const rows: Row[] = [
  {
    name: 'download',
    unit: 'ms',
    limit: 1.25,
    async measure() {
      const { home, url } = await publishedComponent();
      const folder = join(home.dataDir, 'engine');
      const timed = (install: () => Promise<unknown>) => () =>
        millisecondsOf(install).finally(() => fs.rmSync(folder, { recursive: true, force: true }));
      return medianOfTurns(ROUNDS, {
        ours: timed(() => driveAccount(home, 'install', 'engine')),
        baseline: timed(() => installWithTools(url, folder)),
      });
    },
  },
  {
    // The baseline is the same program when idle, plus the allowance.
    name: 'download-memory',
    unit: 'MB',
    limit: 1,
    async measure() {
      const { home } = await publishedComponent();
      const idle = await peakMegabytes(home, 'idle', '-');
      return { ours: await peakMegabytes(home, 'install', 'engine'), baseline: idle + ALLOWED_MEGABYTES };
    },
  },
];
