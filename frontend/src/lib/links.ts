// Where the addresses in an answer lead. They come from the model, so from any web page it has read.
import { native } from '../bridge';
import { percentDecoded } from './text';
import { showToast, toastError } from './toast';

const NETWORK_PATH_REFUSED = '这是网络共享上的路径，为了安全不直接打开。需要的话请自己在文件管理器里打开';

export const isWebAddress = (address: string) => /^https?:\/\//i.test(address);

/** Anything without a scheme, and `file:`. One letter before a colon is a drive. */
export const isLocalAddress = (address: string) =>
  address.trim() !== '' && !/^\s*(#|(?!file:)[a-z][a-z\d+-]+:)/i.test(address);

/** Merely reading such a path makes Windows sign in to the host that it names. */
export const isNetworkPath = (path: string) => /^[\\/]{2}(?![?.][\\/][a-z]:([\\/]|$))/i.test(path);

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
