// The two lines and the colour of the connection pill.
import type { ConnectionPhase, StatusSnapshot } from '../bridge';
import { fileSize } from '../lib/sizes';
import { DAY } from '../lib/time';
import { AUTO_NODE, isOn } from './connection';
import type { ReachSummary } from './reach';

const EXPIRY_NOTICE_DAYS = 7;

const PHASES = {
  idle: { label: '未连接', tone: 'neutral' },
  connecting: { label: '连接中…', tone: 'accent' },
  connected: { label: '已连接', tone: 'good' },
  disconnecting: { label: '断开中…', tone: 'accent' },
  error: { label: '连接失败', tone: 'danger' },
} as const satisfies Record<ConnectionPhase, object>;

export function pillTone({ phase }: StatusSnapshot, reach: ReachSummary | null) {
  return !isOn(phase) && (reach?.offline || reach?.walled) ? 'attention' : PHASES[phase].tone;
}

export function pillLabel({ phase, tun_active }: StatusSnapshot, reach: ReachSummary | null): string {
  if (reach?.offline) return '网络不通';
  if (reach?.walled) return '外网打不开';
  return PHASES[phase].label + (phase === 'connected' && tun_active ? ' · TUN' : '');
}

function expiryNotice({ profile }: StatusSnapshot): string | null {
  if (!profile?.expires_at) return null;
  const days = Math.ceil((Date.parse(profile.expires_at) - Date.now()) / DAY);
  return days >= 1 && days <= EXPIRY_NOTICE_DAYS ? `线路 ${days} 天后到期` : null;
}

function speedAndNode({ down_speed, node, auto_now }: StatusSnapshot): string {
  return `↓ ${fileSize(down_speed)}/s · ${node === AUTO_NODE ? (auto_now ?? '自动') : (node ?? '—')}`;
}

export function pillDetail(status: StatusSnapshot, reach: ReachSummary | null, panelOpen: boolean): string {
  const blockedReason = status.profile?.blocked_reason;
  if (status.phase === 'connected') return expiryNotice(status) ?? speedAndNode(status);
  if (reach?.offline) return '检查这台电脑的网络';
  if (blockedReason) return blockedReason === 'no_nodes' ? '暂无可用线路' : '账号已停用';
  if (reach?.walled) return '点「连接」就能打开';
  return expiryNotice(status) ?? (panelOpen ? '点击收起' : '点击展开设置');
}
