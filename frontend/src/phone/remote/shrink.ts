// Making a picture small enough to send.
import { asNumber } from '../../lib/json';

const MAX_UNCHANGED_LENGTH = 600_000;
const JPEG_QUALITY = 0.82;

export interface SizeRange {
  least: number;
  usual: number;
  most: number;
}

function loadImage(url: string): Promise<HTMLImageElement> {
  // Not `decode()`, which may wait for a frame that a hidden window never draws.
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('缩图失败'));
    image.src = url;
  });
}

/** `asked` is the longer side that the phone wants, in pixels. */
export async function shrink(url: string, asked: unknown, { least, usual, most }: SizeRange) {
  const side = Math.min(Math.max(asNumber(asked) || usual, least), most);
  const image = await loadImage(url);
  const scale = Math.min(1, side / Math.max(image.width, image.height, 1));
  const width = Math.max(1, Math.round(image.width * scale));
  const height = Math.max(1, Math.round(image.height * scale));
  if (scale === 1 && url.length < MAX_UNCHANGED_LENGTH) return { data: url, width, height };

  const canvas = Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d');
  if (!context) throw new Error('缩图失败');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  context.drawImage(image, 0, 0, width, height);
  return { data: canvas.toDataURL('image/jpeg', JPEG_QUALITY), width, height };
}
