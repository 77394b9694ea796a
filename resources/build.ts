// Lays out the tool servers as an installation holds them:  node resources/build.ts FOLDER
import { cpSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { build } from 'vite';

const SCRIPTS = ['imagegen/server', 'live/proxy'];
const BROWSER_PACKAGES = ['@playwright/mcp', 'playwright', 'playwright-core'];

const output = resolve(process.argv[2]!);

// One at a time, so that each is a single file that shares no chunk with the other.
for (const script of SCRIPTS) {
  await build({
    configFile: false,
    logLevel: 'warn',
    build: {
      ssr: join(import.meta.dirname, `${script}.mts`),
      target: 'node20', // The user's own Node.js may be the one that runs them.
      outDir: output,
      emptyOutDir: false,
      rolldownOptions: { output: { entryFileNames: `${script}.mjs` } },
    },
  });
}

const browserServer = join(output, 'mcp/playwright/node_modules');
rmSync(browserServer, { recursive: true, force: true });
for (const name of BROWSER_PACKAGES) {
  cpSync(join(import.meta.dirname, '../node_modules', name), join(browserServer, name), { recursive: true });
}
