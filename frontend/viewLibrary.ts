// The page is written against React's interface and runs on Preact's compatible layer, aliased here
// for the build and the unit tests alike: the same components in a third of the script, which the web
// view parses and runs before it draws the first screen.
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
