import { expect, test } from 'vitest';
import { DAY } from '../lib/time';
import { reportText } from './healthText';
import { pillDetail, pillLook } from './pill';
import { summarize } from './reach';
import { reachReport, signedIn } from './testing';
import { speedText, totalText } from './traffic';

const inDays = (days: number) => ({ expires_at: new Date(Date.now() + days * DAY).toISOString() });
const walled = reachReport('direct', { baidu: 5 });
const offline = (via: 'line' | 'direct') => reachReport(via, {});
const connected = { phase: 'connected', node: 'AUTO', down_speed: 1_258_291 } as const;

test.each([
  [signedIn(), null, '未连接', 'neutral', '点击展开设置'],
  [signedIn({ ...connected, auto_now: '东京 01' }), walled, '已连接', 'good', '↓ 1.2 MB/s · 东京 01'],
  [
    signedIn({ ...connected, tun_active: true }, inDays(8)),
    null,
    '已连接 · TUN',
    'good',
    '↓ 1.2 MB/s · 自动',
  ],
  [signedIn(connected, inDays(2.5)), null, '已连接', 'good', '线路 3 天后到期'],
  [signedIn({ phase: 'error' }, inDays(-1)), null, '连接失败', 'danger', '点击查看原因'],
  // Connecting again need not open anything after a connect that failed.
  [signedIn({ phase: 'error' }), walled, '连接失败', 'danger', '点击查看原因'],
  [signedIn(), walled, '外网打不开', 'attention', '点「连接」就能打开'],
  [signedIn({}, { blocked_reason: 'no_nodes' }), walled, '外网打不开', 'attention', '暂无可用线路'],
  [
    signedIn({}, { blocked_reason: 'disabled' }),
    offline('direct'),
    '网络不通',
    'attention',
    '检查这台电脑的网络',
  ],
  // Connected, and not even the domestic site answers through the line: no green dot beside it.
  [signedIn(connected), offline('line'), '网络不通', 'attention', '检查这台电脑的网络'],
  // A core that has stopped answering is why nothing opens, not this computer's network.
  [
    signedIn({ ...connected, core_silent: true }),
    offline('line'),
    '内核没有响应',
    'attention',
    '流量走不通，稍等或重连',
  ],
])('the pill, case %#', (status, report, label, tone, detail) => {
  const reach = summarize(report, status.phase);
  expect({ ...pillLook(status, reach), detail: pillDetail(status, reach, false) }).toEqual({
    label,
    tone,
    detail,
  });
});

test('speeds and totals change their unit at 1024', () => {
  expect([1023, 1024, 2 ** 20].map(speedText)).toEqual(['1023 B/s', '1.0 KB/s', '1.00 MB/s']);
  expect([1023, 1536, 2 ** 20, 2 ** 30].map(totalText)).toEqual(['1023 B', '1.5 KB', '1.0 MB', '1.00 GB']);
});

test('the copied health report groups its items and names what is off', () => {
  const text = reportText({
    overall: 'fail',
    summary: '有 1 项问题会影响使用',
    duration_ms: 1840,
    items: [
      { group: '基础', label: '账号', level: 'ok', detail: '好', hint: '', cause: '' },
      {
        group: 'DNS',
        label: 'a.example',
        level: 'fail',
        detail: '解析失败',
        hint: '重连',
        cause: 'Host not found',
      },
      { group: '基础', label: '内核', level: 'warn', detail: '旧', hint: '', cause: '' },
    ],
    routes: [{ host: 'a.example', expect: '走代理', actual: '直连', rule: 'final', ok: false }],
    nodes: [
      { name: '东京', delay: 80 },
      { name: '香港', delay: null },
    ],
  });
  expect(text).toBe(`【TarvoZelvik 网络体检】有 1 项问题会影响使用
3 项检查 · 用时 1.8 秒

— 基础 —
✓ 账号：好
! 内核：旧
— DNS —
✕ a.example：解析失败（重连）
    Host not found

— 分流抽样 —
! a.example → 直连（预期走代理） [final]

— 线路延迟 —
东京：80 ms
香港：超时`);
});
