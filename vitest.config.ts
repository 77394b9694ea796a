import { defineConfig } from 'vitest/config';
import { productDefines } from './frontend/product.ts';
import { testAliases, viewLibraryUsers } from './frontend/viewLibrary.ts';

export default defineConfig({
  define: productDefines(),
  resolve: { alias: testAliases },
  test: {
    server: { deps: { inline: viewLibraryUsers } },
    maxWorkers: Number(process.env.ZELVIK_JOBS ?? 4),
    projects: [
      // A test that needs a document says so in its first line: `// @vitest-environment jsdom`.
      {
        extends: true,
        test: {
          name: 'unit',
          include: ['{frontend,resources,scripts,webshell}/**/*.test.{ts,tsx}'],
          setupFiles: ['frontend/src/lib/reactBehaviour.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'e2e',
          include: ['tests/{e2e,windows}/*.test.ts'],
          setupFiles: ['tests/harness/setup.ts'],
          testTimeout: 180_000,
          hookTimeout: 180_000,
          expect: { poll: { timeout: 30_000, interval: 50 } },
        },
      },
    ],
  },
});
