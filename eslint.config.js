import hooks from 'eslint-plugin-react-hooks';
import typescript from 'typescript-eslint';

export default [
  { ignores: ['build/', 'webshell/bridge.js'] },
  ...typescript.configs.recommended,
  { rules: { '@typescript-eslint/no-unused-vars': 'off' } }, // The compiler reports these.
  {
    files: ['frontend/**'],
    plugins: { 'react-hooks': hooks },
    rules: { 'react-hooks/rules-of-hooks': 'error', 'react-hooks/exhaustive-deps': 'error' },
  },
];
