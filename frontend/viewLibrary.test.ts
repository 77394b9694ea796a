import { join } from 'node:path';
import { build, type Plugin } from 'vite';
import { describe, expect, test } from 'vitest';
import { noRealReact, viewLibraryAliases } from './viewLibrary.ts';

// A page of one module, which stands beside the real ones so that it finds the installed packages, and a
// dependency of it that has itself imported React.
const entry = join(import.meta.dirname, 'src', 'entry-under-test.tsx');
const dependency = join(import.meta.dirname, '..', 'node_modules', 'dependency-under-test', 'index.js');

function page(code: string): Plugin {
  const modules: Record<string, string> = {
    [entry]: code,
    [dependency]: `export { renderToString } from 'react-dom/server';`,
  };
  return {
    name: 'page-under-test',
    resolveId: (id) => (id === 'dependency-under-test' ? dependency : id in modules ? id : null),
    load: (id) => modules[id] ?? null,
  };
}

/** Builds the page as the product is built, and answers the error, or nothing. */
async function buildError(code: string): Promise<string | undefined> {
  try {
    await build({
      configFile: false,
      logLevel: 'silent',
      root: import.meta.dirname,
      plugins: [page(code), noRealReact()],
      resolve: { alias: viewLibraryAliases },
      build: { write: false, rolldownOptions: { input: entry } },
    });
  } catch (error) {
    return String(error);
  }
}

describe('the build', () => {
  test.each([
    [
      'every form that the aliases take',
      `
      import { useState } from 'react';
      import { jsx } from 'react/jsx-runtime';
      import { createPortal } from 'react-dom';
      import { createRoot } from 'react-dom/client';
      import { Check } from 'lucide-react';
      export default [useState, jsx, createPortal, createRoot, Check];`,
    ],
    ['JSX as the page writes it', `export const X = () => <b>x</b>;`],
  ])('passes with %s', async (_, code) => {
    expect(await buildError(code)).toBeUndefined();
  });

  test.each([
    [
      'a form that no alias takes',
      `import { renderToString } from 'react-dom/server'; export default renderToString;`,
      'entry-under-test.tsx',
    ],
    [
      'an import that is shaken out',
      `import { version } from 'react-dom/profiling';`,
      'entry-under-test.tsx',
    ],
    ['a require', `export default require('react-dom/server.browser');`, 'entry-under-test.tsx'],
    [
      'a dependency that imports React',
      `export { renderToString } from 'dependency-under-test';`,
      'dependency-under-test/index.js',
    ],
  ])('fails with %s, and says who brings React in', async (_, code, importer) => {
    const error = await buildError(code);
    expect(error).toMatch(/React itself would ship/);
    expect(error).toMatch(new RegExp(`${importer} imports \\S*node_modules/react-dom/`));
  });
});
