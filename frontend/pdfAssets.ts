// The files that the PDF library fetches by name while it works, put beside the page.
import { readdirSync, readFileSync } from 'node:fs';
import type { Plugin } from 'vite';

const LIBRARY = new URL('../node_modules/pdfjs-dist/', import.meta.url);
const DECODERS = ['jbig2.wasm', 'openjpeg.wasm', 'qcms_bg.wasm'];

export const pdfAssets = (): Plugin => ({
  name: 'pdf-assets',
  generateBundle() {
    const maps = readdirSync(new URL('cmaps', LIBRARY)).filter((name) => name.endsWith('.bcmap'));
    for (const path of [...maps.map((name) => `cmaps/${name}`), ...DECODERS.map((name) => `wasm/${name}`)]) {
      this.emitFile({
        type: 'asset',
        fileName: `pdfjs/${path}`,
        source: readFileSync(new URL(path, LIBRARY)),
      });
    }
  },
});
