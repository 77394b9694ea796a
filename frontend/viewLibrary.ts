// The page is written against React's interface and runs on Preact's compatible layer, aliased here
// for the build and the unit tests alike: the same components in a third of the script, which the web
// view parses and runs before it draws the first screen.
import type { Plugin } from 'vite';

export const viewLibraryAliases = [
  { find: /^react-dom\/client$/, replacement: 'preact/compat/client' },
  { find: /^react-dom\/test-utils$/, replacement: 'preact/test-utils' },
  { find: /^react-dom$/, replacement: 'preact/compat' },
  { find: /^react\/jsx-(dev-)?runtime$/, replacement: 'preact/compat/jsx-runtime' },
  { find: /^react$/, replacement: 'preact/compat' },
];

/**
 * The unit tests run the packages that import the view library through the same aliases, by their ES
 * module builds: Node would take their CommonJS ones, whose requires no alias reaches.
 */
export const testAliases = [
  {
    find: /^@testing-library\/react$/,
    replacement: '@testing-library/react/dist/@testing-library/react.esm.js',
  },
  { find: /^lucide-react$/, replacement: 'lucide-react/dist/esm/lucide-react.mjs' },
  ...viewLibraryAliases,
];
export const viewLibraryUsers = ['@testing-library/react', 'lucide-react', 'preact'];

/** The folders of React itself, which the aliases above keep out of what ships. */
const realReact = /[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/;

/**
 * Fails the build when React itself is among its modules, even where it would be shaken out: brought in
 * by a form that no alias above takes (`react-dom/server`, a file deep in the package), or by a dependency
 * that reaches it past them. It would ship a second view library beside ours, whose components do not
 * work with it.
 */
export function noRealReact(): Plugin {
  return {
    name: 'zelvik:no-real-react',
    buildEnd(error) {
      if (error) return;
      const loaded = [...this.getModuleIds()].filter((id) => realReact.test(id));
      if (loaded.length === 0) return;
      // Where it comes in: React's own files import one another.
      const ways = loaded.flatMap((id) =>
        (this.getModuleInfo(id)?.importers ?? [])
          .filter((importer) => !realReact.test(importer))
          .map((importer) => `${importer} imports ${id}`),
      );
      this.error(
        "React itself would ship, past the aliases to Preact's layer in viewLibrary.ts:\n" +
          (ways.length > 0 ? ways : loaded).join('\n'),
      );
    },
  };
}
