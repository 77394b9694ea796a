// Draws the first page of a PDF. Loaded on first use, since it brings the whole PDF library with it.
// The legacy build is the one that also runs in a web view which has not been updated lately.
import { getDocument, GlobalWorkerOptions, type PDFPageProxy } from 'pdfjs-dist/legacy/build/pdf.mjs';
import workerUrl from 'pdfjs-dist/legacy/build/pdf.worker.min.mjs?url';
import type { Preview } from './previews';

const WIDTH = 520;
const MAX_SCALE = 3;
/** A page as long as a till roll shows its top only. */
const MAX_HEIGHT = 8 * WIDTH;
const JPEG_QUALITY = 0.86;
/** A file may come from anywhere, so nothing in it is ever compiled into a script. */
const NO_EVAL = { isEvalSupported: false };

GlobalWorkerOptions.workerSrc = workerUrl;

const besidePage = (folder: string) => new URL(folder, document.baseURI).href;

function decodeBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

async function draw(page: PDFPageProxy): Promise<string> {
  const scale = Math.min(WIDTH / page.getViewport({ scale: 1 }).width, MAX_SCALE);
  const viewport = page.getViewport({ scale });
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(viewport.width);
  canvas.height = Math.min(Math.round(viewport.height), MAX_HEIGHT);
  await page.render({ canvas, viewport, background: '#fff' }).promise;
  return canvas.toDataURL('image/jpeg', JPEG_QUALITY);
}

export async function drawFirstPage(base64: string): Promise<Preview> {
  const loading = getDocument({
    ...NO_EVAL,
    data: decodeBase64(base64),
    cMapUrl: besidePage('pdfjs/cmaps/'),
    wasmUrl: besidePage('pdfjs/wasm/'),
  });
  try {
    const pdf = await loading.promise;
    return { url: await draw(await pdf.getPage(1)), pages: pdf.numPages };
  } finally {
    void loading.destroy();
  }
}
