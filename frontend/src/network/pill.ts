// The two lines and the colour of the connection pill.
import type { ConnectionPhase, StatusSnapshot } from '../bridge';
import { fileSize } from '../lib/sizes';
import { DAY } from '../lib/time';
import { AUTO_NODE } from './connection';
import type { ReachSummary } from './reach';

const EXPIRY_NOTICE_DAYS = 7;

const PHASES = {
  idle: { label: '未连接', tone: 'neutral' },
  connecting: { label: '连接中…', tone: 'accent' },
  connected: { label: '已连接', tone: 'good' },
  disconnecting: { label: '断开中…', tone: 'accent' },
  error: { label: '连接失败', tone: 'danger' },
} as const satisfies Record<ConnectionPhase, object>;

type Tone = (typeof PHASES)[ConnectionPhase]['tone'] | 'attention';

/** The first line and the dot beside it, decided together so that the colour says what the words say. */
export function pillLook({ phase, tun_active }: StatusSnapshot, reach: ReachSummary | null) {
  const look = (label: string, tone: Tone) => ({ label, tone });
  if (reach?.offline) return look('网络不通', 'attention');
  if (reach?.walled) return look('外网打不开', 'attention');
  const { label, tone } = PHASES[phase];
  return look(label + (phase === 'connected' && tun_active ? ' · TUN' : ''), tone);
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
  if (reach?.offline) return '检查这台电脑的网络';
  if (status.phase === 'connected') return expiryNotice(status) ?? speedAndNode(status);
  if (blockedReason) return blockedReason === 'no_nodes' ? '暂无可用线路' : '账号已停用';
  if (reach?.walled) return '点「连接」就能打开';
  return expiryNotice(status) ?? (panelOpen ? '点击收起' : '点击展开设置');
}
