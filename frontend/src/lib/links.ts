// Where the addresses in an answer lead. They come from the model, so from any web page it has read.
import { native } from '../bridge';
import { percentDecoded } from './text';
import { showToast, toastError } from './toast';

const NETWORK_PATH_REFUSED = '这是网络共享上的路径，为了安全不直接打开。需要的话请自己在文件管理器里打开';

export const isWebAddress = (address: string) => /^https?:\/\//i.test(address);

/** Anything without a scheme, and `file:`. One letter before a colon is a drive. */
export const isLocalAddress = (address: string) =>
  address.trim() !== '' && !/^\s*(#|(?!file:)[a-z][a-z\d+-]+:)/i.test(address);

const DRIVE = /^[a-z]:$/i;
/** Windows takes the name for a device wherever it stands: "nul", "NUL.txt", "com1 .log". */
const DEVICE_NAME = /^(con|prn|aux|nul|conin\$|conout\$|(com|lpt)[0-9¹²³]) *([.:]|$)/i;

/** The parts after a device prefix as Windows resolves them; null when that cannot be told for sure. */
function resolvedParts(rest: string): string[] | null {
  const parts: string[] = [];
  for (const part of rest.split('\\')) {
    // Windows drops the dots and spaces that end a name, so ". " and "..." may be read as "." or "..".
    if (part !== '.' && part !== '..' && /^[. ]+$/.test(part)) return null;
    if (part === '..') parts.pop();
    else if (part !== '' && part !== '.') parts.push(part);
  }
  return parts;
}

/** What follows "\\.\", "\\?\" or "\??\" names a place on a drive, read with ".." resolved or not. */
function isOnADrive(rest: string): boolean {
  const parts = resolvedParts(rest);
  if (!parts || !DRIVE.test(parts[0] ?? '') || !DRIVE.test(rest.slice(0, 2))) return false;
  if (rest.length > 2 && rest[2] !== '\\') return false;
  if (parts.length > 1) return !DEVICE_NAME.test(parts.at(-1)!);
  return /^..\\+$/.test(rest);
}

/**
 * Whether a path leaves this computer's drives: a share, or anything in the device namespace but a
 * place on a drive, judged as Windows reads it. Merely reading such a path makes Windows sign in to
 * the host that it names. The native side judges the same table of cases in the same way.
 */
export function isNetworkPath(text: string): boolean {
  const path = text.replace(/^ +/, '').replaceAll('/', '\\');
  if (/^(\\\?\?\\|\\\\[.?](\\|$))/.test(path)) return !isOnADrive(path.slice(4));
  if (path.startsWith('\\\\')) return true;
  const last = path
    .replace(/^[a-z]:/i, '')
    .replace(/\\+$/, '')
    .split('\\')
    .at(-1)!;
  return DEVICE_NAME.test(last);
}

export const isAbsolutePath = (path: string) => /^(\/|~\/|[a-z]:[\\/]|\\\\)/i.test(path);

function pathOfAddress(address: string): string {
  const rest = /^file:\/\/(?:localhost(?=\/))?(.*)/is.exec(address)?.[1];
  return rest === undefined ? address : percentDecoded(rest).replace(/^\/(?=[a-z]:)/i, '');
}

/** The path that a link names, seen from the thread's folder; null for a network share. */
export function resolveLink(address: string, folder: string): string | null {
  const path = pathOfAddress(address.trim());
  if (path === '' || isNetworkPath(path)) return null;
  if (isAbsolutePath(path) || folder === '') return path;
  return `${folder.replace(/[\\/]+$/, '')}/${path.replace(/^(\.[\\/]|\\)[\\/]*/, '')}`;
}

/** Opens a file or folder, or shows it in its folder; a failure is a toast. */
export function openPath(path: string | null, reveal = false) {
  if (path === null || isNetworkPath(path)) showToast(NETWORK_PATH_REFUSED);
  else native.assistantOpenPath(path, reveal).catch(toastError);
}

/** The host of an http or https address, else "". */
export function hostOf(address: string | null | undefined): string {
  return address && isWebAddress(address) && URL.canParse(address) ? new URL(address).host : '';
}
