// Has the model service draw a picture, and saves it.
import { randomBytes } from 'node:crypto';
import { mkdir, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';

const TIME_LIMIT_MS = 180_000;
const ERROR_CHARACTERS = 200;
const PNG_SIGNATURE = Buffer.from('\x89PNG\r\n\x1a\n', 'latin1');

function setting(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`生图没有配置好：缺少 ${name}`);
  return value;
}

async function requestPicture(prompt: string, size: string): Promise<string> {
  const key = setting('WYV_API_KEY');
  const response = await fetch(`${setting('WYV_BASE_URL')}/images/generations`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${key}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ model: 'gpt-image-2', prompt, n: 1, size, quality: 'medium' }),
    signal: AbortSignal.timeout(TIME_LIMIT_MS),
  }).catch((error: Error) => {
    throw new Error(`连不上生图服务：${(error.cause instanceof Error ? error.cause : error).message}`);
  });
  const body = await response.text();
  if (response.ok) return body;
  // Some services quote the key that they refuse, and this text goes into the conversation.
  const reason = [...body.replaceAll(key, '***')].slice(0, ERROR_CHARACTERS).join('');
  throw new Error(`生成图片失败：HTTP ${response.status} ${reason}`);
}

function pictureIn(body: string): Buffer {
  let reply: { data?: { b64_json?: unknown }[] } | null;
  try {
    reply = JSON.parse(body);
  } catch {
    throw new Error('生图响应不是 JSON');
  }
  const encoded = reply?.data?.[0]?.b64_json;
  const picture = Buffer.from(typeof encoded === 'string' ? encoded : '', 'base64');
  if (!picture.subarray(0, PNG_SIGNATURE.length).equals(PNG_SIGNATURE)) throw new Error('生图响应里没有图片');
  return picture;
}

/** Answers the path of the new file. */
export async function generateImage(prompt: string, size = '1024x1024'): Promise<string> {
  const folder = setting('WYV_IMAGE_DIR');
  await mkdir(folder, { recursive: true }); // First, so that nobody pays for a picture with nowhere to go.
  const picture = pictureIn(await requestPicture(prompt, size));
  const path = resolve(folder, `${Date.now()}-${randomBytes(3).toString('hex')}.png`);
  await writeFile(path, picture, { flag: 'wx' });
  return path;
}
