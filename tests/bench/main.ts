// Runs the rows of every *.bench.ts file here, or those named on the command line.
import { readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { App } from '../harness/app.ts';
import { cleanupScope } from '../harness/cleanup.ts';
import { Home } from '../harness/home.ts';
import { buildFolder } from '../harness/system.ts';
import type { Row } from './row.ts';

async function allRows(): Promise<Row[]> {
  const files = readdirSync(import.meta.dirname).filter((name) => name.endsWith('.bench.ts'));
  const modules = await Promise.all(files.map((name) => import(`./${name}`) as Promise<{ rows: Row[] }>));
  return modules.flatMap((module) => module.rows);
}

async function run({ name, unit, limit, measure }: Row) {
  const { ours, baseline } = await measure().finally(cleanupScope());
  const ratio = ours / baseline;
  const figure = (value: number) => `${Number(value.toPrecision(4))} ${unit}`.padStart(14);
  const verdict = `ratio ${ratio.toPrecision(3)}, limit ${limit}: ${ratio <= limit ? 'ok' : 'OVER'}`;
  console.log(`${name.padEnd(16)} ours ${figure(ours)}   baseline ${figure(baseline)}   ${verdict}`);
  return { name, ours, baseline, ratio, limit };
}

const { values, positionals: names } = parseArgs({
  options: { json: { type: 'string' }, 'beside-web-view': { type: 'boolean' } },
  allowPositionals: true,
});
const rows = await allRows();
const unknown = names.find((name) => !rows.some((row) => row.name === name));
if (unknown)
  throw new Error(`No row is called ${unknown}. There are: ${rows.map((row) => row.name).join(' ')}`);

const endRun = cleanupScope();
// Another web-view program that maps the same libraries all through the run, as on a user's desktop.
if (values['beside-web-view']) await App.start(new Home(), join(buildFolder, 'tests/empty-window'));
const results = [];
for (const row of rows.filter(({ name }) => names.length === 0 || names.includes(name))) {
  results.push(await run(row));
}
await endRun();
if (values.json) writeFileSync(values.json, JSON.stringify(results, null, 2));
process.exit(results.every(({ ratio, limit }) => ratio <= limit) ? 0 : 1);
