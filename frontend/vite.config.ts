import { defineConfig } from 'vite';
import { pdfAssets } from './pdfAssets.ts';
import { productDefines } from './product.ts';

export default defineConfig({
  root: import.meta.dirname,
  define: productDefines(),
  plugins: [pdfAssets()],
  build: {
    target: 'es2023',
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    chunkSizeWarningLimit: 1500,
  },
});
