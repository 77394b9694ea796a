// What the screens say about phones and the relay. Stored times are in seconds, `now` in milliseconds.
import type { PairedPhone, RemoteStatus } from '../bridge';
import { ageText, calendarDate, twoDigits } from '../lib/time';
import { connectedPhones } from './status';

export const secondsLeft = (expires: number, now: number) => Math.max(0, expires - Math.floor(now / 1000));

/** "4:07". */
export function countdown(expires: number, now: number): string {
  const left = secondsLeft(expires, now);
  return `${Math.floor(left / 60)}:${twoDigits(left % 60)}`;
}

export const lastSeen = ({ last_seen }: PairedPhone) =>
  `上次连接：${last_seen ? ageText(last_seen * 1000, Date.now()) : '从没连过'}`;

export function phoneLine(phone: PairedPhone): string {
  if (phone.connected) return '正连着这台电脑';
  if (phone.online) return '在线，正在建立加密连接…';
  return `${lastSeen(phone)} · ${calendarDate(phone.paired_at * 1000)}配对`;
}

export const namesOf = (phones: PairedPhone[]) => phones.map(({ name }) => name).join('、');

export const connectedTip = (phones: PairedPhone[]) => `${namesOf(phones)} 正连着这台电脑（手机远程）`;

export function menuHeading(status: RemoteStatus): string {
  const connected = connectedPhones(status).length;
  if (!status.enabled) return '手机远程 · 关着';
  if (connected > 0) return `手机远程 · ${connected} 台手机连着`;
  if (status.state === 'online') return '手机远程 · 已就绪';
  return status.state === 'error' ? '手机远程 · 暂时连不上中继' : '手机远程 · 正在连接…';
}

export function switchLine(status: RemoteStatus): string {
  const connected = connectedPhones(status).length;
  // An error while switched off is one from start-up, and is why the switch does not move.
  if (!status.enabled) return status.error ?? '关着：手机连不上这台电脑';
  if (status.state === 'error') return `暂时连不上中继，会自动重试（${status.error || '未知原因'}）`;
  if (status.state !== 'online') return '正在连接中继…';
  if (connected > 0) return `已就绪 · ${connected} 台手机正连着`;
  return status.phones.length > 0 ? '已就绪，手机打开 Zelvik 就能连上' : '已就绪，可以配对手机了';
}
