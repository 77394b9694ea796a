// Pictures for stand-ins and tests, made without an image library.
import { crc32, deflateSync } from 'node:zlib';

type Colour = [red: number, green: number, blue: number];

function chunk(type: string, data: Buffer): Buffer {
  const bytes = Buffer.concat([Buffer.alloc(4), Buffer.from(type), data, Buffer.alloc(4)]);
  bytes.writeUInt32BE(data.length);
  bytes.writeUInt32BE(crc32(bytes.subarray(4, -4)), bytes.length - 4);
  return bytes;
}

/** Each coordinate runs from 0 to 1. */
const sunset = (x: number, y: number): Colour =>
  Math.hypot(x - 0.65, y - 0.4) < 0.14 ? [255, 240, 200] : [90 + 165 * y, 110 + 60 * y, 220 - 110 * y];

export function png(width = 256, height = width, paint = sunset): Buffer {
  const header = Buffer.from([0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0]); // 8 bits a channel, RGB.
  header.writeUInt32BE(width);
  header.writeUInt32BE(height, 4);
  const rowBytes = 1 + width * 3; // A row opens with its filter, none.
  const pixels = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) pixels.set(paint(x / width, y / height), y * rowBytes + 1 + x * 3);
  }
  return Buffer.concat([
    Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
