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

/** Connected, but the core has stopped answering: whatever a probe found, traffic does not flow. */
export const coreStalled = ({ phase, core_silent }: StatusSnapshot) => phase === 'connected' && core_silent;

/** The first line and the dot beside it, decided together so that the colour says what the words say. */
export function pillLook(status: StatusSnapshot, reach: ReachSummary | null) {
  const { phase, tun_active } = status;
  const look = (label: string, tone: Tone) => ({ label, tone });
  if (coreStalled(status)) return look('内核没有响应', 'attention');
  if (reach?.offline) return look('网络不通', 'attention');
  // After a failed connect, a press on 「连接」 need not open anything: the failure is what to tell.
  if (reach?.walled && phase !== 'error') return look('外网打不开', 'attention');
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
  if (coreStalled(status)) return '流量走不通，稍等或重连';
  if (reach?.offline) return '检查这台电脑的网络';
  if (status.phase === 'connected') return expiryNotice(status) ?? speedAndNode(status);
  if (blockedReason) return blockedReason === 'no_nodes' ? '暂无可用线路' : '账号已停用';
  if (status.phase === 'error') return panelOpen ? '点击收起' : '点击查看原因';
  if (reach?.walled) return '点「连接」就能打开';
  return expiryNotice(status) ?? (panelOpen ? '点击收起' : '点击展开设置');
}
