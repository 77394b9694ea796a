// The packager's judgement of the core it is given, made on throw-away programs that print what a core
// of each kind prints.
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, onTestFinished, test } from 'vitest';

/** Runs check_core on a program that prints `output` for `version`, with the files `beside` in its folder. */
function checkCore(output: string, beside: string[] = []) {
  const folder = mkdtempSync(join(tmpdir(), 'core-'));
  onTestFinished(() => rmSync(folder, { recursive: true }));
  const core = join(folder, 'sing-box.exe');
  writeFileSync(join(folder, 'output'), output);
  writeFileSync(core, '#!/bin/sh\ncat "$(dirname "$0")/output"\n');
  chmodSync(core, 0o755);
  for (const file of beside) writeFileSync(join(folder, file), '');
  // The program runs as itself instead of under Wine.
  const script =
    'source scripts/lib/common.sh; source scripts/lib/core.sh; wine() { "$@"; }; check_core "$1"';
  const { status, stdout, stderr } = spawnSync('bash', ['-c', script, 'check', core], { encoding: 'utf8' });
  return { status, stdout, error: stderr.replaceAll(folder, 'D') };
}

const official = (version: string, tags: string) =>
  `sing-box version ${version}\n\nEnvironment: go1.25.4 windows/amd64\nTags: ${tags}\nCGO: disabled\n`;

test('a core of the line is taken with what must lie beside it, and only then', () => {
  const naive = 'with_gvisor,with_quic,with_wireguard,with_utls,with_clash_api,with_naive_outbound';
  expect(checkCore(official('1.13.2', naive), ['libcronet.dll'])).toEqual({
    status: 0,
    stdout: 'libcronet.dll\n',
    error: '',
  });
  expect(checkCore(official('1.12.24', 'with_gvisor,with_quic,with_clash_api'))).toEqual({
    status: 0,
    stdout: '',
    error: '',
  });
});

test.each([
  [
    official('1.13.2', 'with_quic,with_naive_outbound'),
    'error: D/sing-box.exe makes naive connections through libcronet.dll, which must lie beside it\n',
  ],
  [
    official('1.13.2', 'with_quic,with_clash_api'),
    'error: D/sing-box.exe is sing-box 1.13.2 built without the naive outbound, which profiles for 1.13 may use\n',
  ],
  [
    'sing-box version 1.13.0-rc.1\r\n',
    'error: D/sing-box.exe is sing-box 1.13.0-rc.1 built without the naive outbound, which profiles for 1.13 may use\n',
  ],
  [
    official('1.14.0-alpha.2', 'with_naive_outbound'),
    'error: D/sing-box.exe is sing-box 1.14.0-alpha.2, but the profiles are written for the lines 1.12 1.13\n',
  ],
  ['Usage: sing-box [command]\n', 'error: D/sing-box.exe does not say which version of sing-box it is\n'],
])('a core that prints %j is refused', (output, error) => {
  expect(checkCore(output)).toEqual({ status: 1, stdout: '', error });
});
