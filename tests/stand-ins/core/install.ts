import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Home } from '../../harness/home.ts';
import { buildFolder } from '../../harness/system.ts';

export const STAND_IN_CORE = join(buildFolder, 'tests/sing-box');
/** The real core that ZELVIK_TEST_CORE names, or else the stand-in. */
export const TEST_CORE = process.env.ZELVIK_TEST_CORE ?? STAND_IN_CORE;

/** Puts a proxy core beside the program and answers its path. Without one, connecting fails. */
export function installCore(home: Home, core = TEST_CORE): string {
  const installed = join(home.installation, 'sing-box');
  copyFileSync(core, installed);
  return installed;
}
