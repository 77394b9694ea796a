// The health report in words, for the page and for pasting into a message to the administrator.
import type { HealthItem, HealthLevel, HealthReport, RouteCheck } from '../bridge';

const MARKS: Record<HealthLevel, string> = { ok: '✓', warn: '!', fail: '✕' };

export const itemGroups = ({ items }: HealthReport) => [...Map.groupBy(items, ({ group }) => group)];

export const effortText = ({ items, duration_ms }: HealthReport) =>
  `${items.length} 项检查 · 用时 ${(duration_ms / 1000).toFixed(1)} 秒`;

export const routeLevel = ({ ok }: RouteCheck): HealthLevel => (ok ? 'ok' : 'warn');

export const routeOutcome = ({ ok, actual, expect }: RouteCheck) =>
  ok ? actual : `${actual}（预期${expect}）`;

const itemLine = ({ level, label, detail, hint, cause }: HealthItem) =>
  `${MARKS[level]} ${label}：${detail}${hint && `（${hint}）`}${cause && `\n    ${cause}`}`;

const routeLine = (route: RouteCheck) =>
  `${MARKS[routeLevel(route)]} ${route.host} → ${routeOutcome(route)} [${route.rule}]`;

const appendix = (title: string, lines: string[]) => (lines.length > 0 ? ['', `— ${title} —`, ...lines] : []);

export function reportText(report: HealthReport): string {
  const nodeLines = report.nodes.map(
    ({ name, delay }) => `${name}：${delay === null ? '超时' : `${delay} ms`}`,
  );
  return [
    `【TarvoZelvik 网络体检】${report.summary}`,
    effortText(report),
    '',
    ...itemGroups(report).flatMap(([group, items]) => [`— ${group} —`, ...items.map(itemLine)]),
    ...appendix('分流抽样', report.routes.map(routeLine)),
    ...appendix('线路延迟', nodeLines),
  ].join('\n');
}
