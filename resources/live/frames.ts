// The live folder: pictures under fresh names, and a line for each in the file that the desktop follows.
import { randomUUID } from 'node:crypto';
import { appendFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { ToolCall } from '../lib/tools.ts';
import type { Secrets } from './secrets.ts';
import type { Picture } from './surface.ts';

export class Frames {
  readonly #folder: string;
  readonly #kind: string;
  readonly #secrets: Secrets;

  constructor(folder: string, kind: string, secrets: Secrets) {
    this.#folder = folder;
    this.#kind = kind;
    this.#secrets = secrets;
  }

  /** Stores the picture and answers what a line says of it; nothing when it could not be stored. */
  store({ image, url, title }: Picture) {
    const path = join(this.#folder, `${randomUUID()}.${image.mimeType === 'image/jpeg' ? 'jpg' : 'png'}`);
    const stored = this.#write(() => writeFileSync(path, Buffer.from(image.data, 'base64')));
    return stored ? { path, ...this.#secrets.maskAll({ url, title }) } : undefined;
  }

  announce({ _meta }: ToolCall, type: 'frame' | 'qr' | 'qr-done', details: object) {
    const line = { type, thread: _meta?.threadId, item: _meta?.callId, kind: this.#kind, ...details };
    // One write for the whole line, since the relays of other conversations append here too.
    this.#write(() => appendFileSync(join(this.#folder, 'events.jsonl'), `${JSON.stringify(line)}\n`));
  }

  /** The live view is a courtesy: a full disk must not stop the work. */
  #write(write: () => void): boolean {
    try {
      mkdirSync(this.#folder, { recursive: true });
      write();
      return true;
    } catch (error) {
      console.error(`live view: ${String(error)}`);
      return false;
    }
  }
}
