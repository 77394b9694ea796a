// A secret is encrypted to the tool server's key, so that the agent in between never reads it.
import { bytesOf } from '../../lib/base64';

/** What RSA-OAEP with SHA-256 fits into one block of a 2048-bit key. */
const MAX_SECRET_BYTES = 190;
const ALGORITHM = { name: 'RSA-OAEP', hash: 'SHA-256' };

export async function encryptSecret(secret: string, publicKey: string): Promise<string> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) throw new Error('这台电脑上没法加密，密码请直接在浏览器里输入');
  const plain = new TextEncoder().encode(secret);
  if (plain.length > MAX_SECRET_BYTES) {
    throw new Error(`内容太长了（最多 ${MAX_SECRET_BYTES} 个字节），请直接在浏览器里输入`);
  }
  const der = bytesOf(publicKey);
  const key = await subtle.importKey('spki', der, ALGORITHM, false, ['encrypt']);
  const sealed = new Uint8Array(await subtle.encrypt(ALGORITHM, key, plain));
  return `zelvik-enc:${btoa(String.fromCharCode(...sealed))}`;
}
