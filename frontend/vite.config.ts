import { defineConfig } from 'vite';
import { pdfAssets } from './pdfAssets.ts';
import { productDefines } from './product.ts';
import { noRealReact, viewLibraryAliases } from './viewLibrary.ts';

export default defineConfig({
  root: import.meta.dirname,
  define: productDefines(),
  plugins: [pdfAssets(), noRealReact()],
  resolve: { alias: viewLibraryAliases },
  build: {
    target: 'es2023',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    chunkSizeWarningLimit: 1500,
    rolldownOptions: {
      // The icon library marks its modules for server rendering, which we do not do.
      onwarn: (warning, report) => void (warning.code === 'MODULE_LEVEL_DIRECTIVE' || report(warning)),
    },
  },
});
