// The phone's half of the cryptography, on Node's own primitives.
import * as crypto from 'node:crypto';
import { must } from '../lib/call.ts';

const TAG_BYTES = 16;

export const encode = (bytes: Buffer) => bytes.toString('base64url');

/** Node's own decoder takes padding and either alphabet; the desktop may write neither. */
export function decode(text: string, length?: number): Buffer {
  const bytes = Buffer.from(text, 'base64url');
  const unpadded = text.length === Math.ceil((bytes.length * 4) / 3);
  must(unpadded && !text.includes('+') && !text.includes('/'), 'not base64url');
  must(length === undefined || bytes.length === length, `${bytes.length} bytes in place of ${length}`);
  return bytes;
}

export const publicText = (key: crypto.KeyObject) => key.export({ format: 'jwk' }).x!;

export function publicKey(curve: 'Ed25519' | 'X25519', text: string): crypto.KeyObject {
  return crypto.createPublicKey({
    format: 'jwk',
    key: { kty: 'OKP', crv: curve, x: encode(decode(text, 32)) },
  });
}

export function hkdf(material: Buffer, salt: Buffer, info: string, length: number): Buffer {
  return Buffer.from(crypto.hkdfSync('sha256', material, salt, info, length));
}

function nonce(counter: number): Buffer {
  const bytes = Buffer.alloc(12);
  bytes.writeBigUInt64BE(BigInt(counter), 4);
  return bytes;
}

export function seal(key: Buffer, counter: number, plain: unknown): string {
  const cipher = crypto.createCipheriv('chacha20-poly1305', key, nonce(counter), {
    authTagLength: TAG_BYTES,
  });
  return encode(Buffer.concat([cipher.update(JSON.stringify(plain)), cipher.final(), cipher.getAuthTag()]));
}

/** Throws unless the text was sealed with this key at this counter. */
export function open<Plain>(key: Buffer, counter: number, text: string): Plain {
  const sealed = decode(text);
  const cipher = crypto.createDecipheriv('chacha20-poly1305', key, nonce(counter), {
    authTagLength: TAG_BYTES,
  });
  cipher.setAuthTag(sealed.subarray(-TAG_BYTES));
  const plain = cipher.update(sealed.subarray(0, -TAG_BYTES));
  cipher.final();
  return JSON.parse(plain.toString()) as Plain;
}

export const pairKey = (secret: Buffer) => hkdf(secret, Buffer.alloc(0), 'zelvik-pair-v1', 32);

export function pairDigits(secret: Buffer, phoneId: string, phoneKey: Buffer): string {
  const hash = crypto.createHash('sha256').update('zelvik-pair-code-v1|').update(secret);
  const digest = hash.update(`|${phoneId}|`).update(phoneKey).digest();
  const digits = String(digest.readUInt32BE(0) % 1_000_000).padStart(6, '0');
  return `${digits.slice(0, 3)} ${digits.slice(3)}`;
}
