// Values that the user typed for a page or an application, and that the model must never see.
import { constants, generateKeyPairSync, privateDecrypt, type KeyObject } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';

const ENCRYPTED = 'zelvik-enc:';
export const MASK = '••••••';

/** Members whose values are words of the protocol, which a short secret must not spoil. */
const PROTOCOL_KEYS = new Set(['type', 'mimeType', 'level', 'progressToken']);

/** How a value comes back: in a snapshot, in quoted code or JSON, in an address or a posted form, in HTML. */
const SPELLINGS: ((value: string) => string)[] = [
  (value) => value,
  (value) => value.trim().replace(/\s+/g, ' '),
  (value) => JSON.stringify(value).slice(1, -1),
  (value) => JSON.stringify(JSON.stringify(value).slice(1, -1)).slice(1, -1),
  (value) => value.replace(/['\\]/g, '\\$&'),
  (value) => value.replaceAll("'", "''"),
  (value) => encodeURIComponent(value),
  (value) => new URLSearchParams({ '': value }).toString().slice(1),
  (value) =>
    value.replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;').replaceAll('>', '&gt;'),
];

export class Secrets {
  #keys: { publicKey: KeyObject; privateKey: KeyObject } | undefined;
  /** Longest first, so that no part of a secret is left beside the mask of a shorter one. */
  #spellings: string[] = [];

  /** The key under which the chat encrypts secret fields. Its other half never leaves this process. */
  get publicKey(): string {
    return this.#keyPair().publicKey.export({ type: 'spki', format: 'der' }).toString('base64');
  }

  /** The value of a form field in the clear. It is masked from now on if it is secret or came encrypted. */
  open(answer: string, secret: boolean): string {
    const encrypted = answer.startsWith(ENCRYPTED);
    const value = encrypted ? this.#decrypt(answer.slice(ENCRYPTED.length)) : answer;
    if (secret || encrypted) {
      const spellings = new Set([...this.#spellings, ...SPELLINGS.map((spell) => spell(value))]);
      this.#spellings = [...spellings].filter(Boolean).sort((a, b) => b.length - a.length);
    }
    return value;
  }

  mask(text: string): string {
    return this.#spellings.reduce((masked, spelling) => masked.replaceAll(spelling, MASK), text);
  }

  /** Masks every text in a JSON value, but for the bytes of pictures. */
  maskAll<Value>(value: Value): Value {
    if (this.#spellings.length === 0 || value === undefined) return value;
    const mask = (text: string) => this.mask(text);
    return JSON.parse(JSON.stringify(value), function (this: { type?: unknown }, key, member: unknown) {
      const kept = PROTOCOL_KEYS.has(key) || (key === 'data' && this.type === 'image');
      return typeof member === 'string' && !kept ? mask(member) : member;
    });
  }

  /** Masks a text file in place. One that is missing or not text is left alone. */
  async maskFile(path: string) {
    if (this.#spellings.length === 0) return;
    const text = await readFile(path, 'utf8').catch(() => '');
    const masked = this.mask(text);
    if (masked !== text && !text.includes('\uFFFD')) await writeFile(path, masked);
  }

  #keyPair() {
    return (this.#keys ??= generateKeyPairSync('rsa', { modulusLength: 2048 }));
  }

  #decrypt(base64: string): string {
    const key = this.#keyPair().privateKey;
    try {
      const scheme = { key, padding: constants.RSA_PKCS1_OAEP_PADDING, oaepHash: 'sha256' };
      return privateDecrypt(scheme, Buffer.from(base64, 'base64')).toString();
    } catch {
      throw new Error('用户填的内容没能解密，什么都没有填。请再问一次');
    }
  }
}
