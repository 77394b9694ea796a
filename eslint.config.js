import hooks from 'eslint-plugin-react-hooks';
import typescript from 'typescript-eslint';

export default [
  { ignores: ['build/'] },
  ...typescript.configs.recommended,
  { rules: { '@typescript-eslint/no-unused-vars': 'off' } }, // The compiler reports these.
  // A feature merges its slice into the assistant store's interfaces with `interface Store extends Slice {}`.
  {
    rules: {
      '@typescript-eslint/no-empty-object-type': ['error', { allowInterfaces: 'with-single-extends' }],
    },
  },
  {
    files: ['frontend/**'],
    plugins: { 'react-hooks': hooks },
    rules: { 'react-hooks/rules-of-hooks': 'error', 'react-hooks/exhaustive-deps': 'error' },
  },
  // The file is one function expression, which the native side calls with the window's label.
  { files: ['webshell/bridge.js'], rules: { '@typescript-eslint/no-unused-expressions': 'off' } },
];
