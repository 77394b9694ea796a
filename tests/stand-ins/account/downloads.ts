// Large files with Range requests, as a download host serves them.
import { createHash } from 'node:crypto';
import { createReadStream, statSync } from 'node:fs';
import { Readable } from 'node:stream';
import { pipeline } from 'node:stream/promises';
import { must, refuse } from '../lib/call.ts';
import type { StandIn } from '../lib/server.ts';

/** The bytes themselves, or a file that is streamed and never held in memory. */
export type Content = Buffer | { path: string };

const PIECE_BYTES = 1 << 20;

export const sizeOf = (content: Content) =>
  'path' in content ? statSync(content.path).size : content.length;

export function streamOf(content: Content, start = 0, end = sizeOf(content)): Readable {
  if (start >= end) return Readable.from([]);
  if (!('path' in content)) return Readable.from([content.subarray(start, end)]);
  return createReadStream(content.path, { start, end: end - 1, highWaterMark: PIECE_BYTES });
}

export async function sha256Of(content: Content): Promise<string> {
  const hash = createHash('sha256');
  for await (const piece of streamOf(content)) hash.update(piece);
  return hash.digest('hex');
}

export function downloadRoutes(server: StandIn) {
  const downloads = {
    /** What each name serves; a test replaces an entry to tamper with it. */
    files: new Map<string, Content>(),
    /** The next download is cut when it reaches this offset. */
    cutNextAt: null as number | null,
    ignoreRanges: false,
    /** The next download stops at this offset until the promise settles, as a slow line would. */
    holdNextAt: null as { offset: number; until: Promise<void> } | null,
    /** Serves the content and answers its address. */
    add(name: string, content: Content): string {
      downloads.files.set(name, content);
      return `${server.url}/downloads/${encodeURI(name)}`;
    },
  };

  server.route('GET /downloads/*name', async (call, response) => {
    call.lacks('Authorization', 'X-Zelvik-Device');
    const content = downloads.files.get(call.param('name')) ?? refuse(404, '没有这个文件');
    const size = sizeOf(content);
    const range = downloads.ignoreRanges ? undefined : call.headers.range;
    must(range === undefined || /^bytes=\d+-$/.test(range), `unexpected range ${range}`);
    const start = range ? parseInt(range.slice('bytes='.length)) : 0;
    if (range && start >= size) refuse(416, '范围不对');

    const cutAt = downloads.cutNextAt;
    const hold = downloads.holdNextAt;
    downloads.cutNextAt = downloads.holdNextAt = null;
    response.writeHead(range ? 206 : 200, {
      'Content-Length': size - start,
      ...(range && { 'Content-Range': `bytes ${start}-${size - 1}/${size}` }),
    });
    const from = hold && hold.offset > start ? hold.offset : start;
    if (from > start) {
      await pipeline(streamOf(content, start, from), response, { end: false }).catch(() => {});
      await hold?.until;
    }
    const sending = pipeline(streamOf(content, from, cutAt ?? size), response, { end: cutAt === null });
    await sending.catch(() => {}); // A client may hang up at any time.
    if (cutAt !== null) response.socket?.end();
  });

  return downloads;
}
