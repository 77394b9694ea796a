import { Copy, RefreshCw } from 'lucide-react';
import { useLayoutEffect, useRef, useState } from 'react';
import { native, type HealthLevel, type HealthReport } from '../bridge';
import { copyText } from '../lib/clipboard';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button, IconButton } from '../ui/Button';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import { FailedState, LoadingState } from '../ui/ListState';
import { SettingsGroup, SettingsRow, StatusMark } from '../ui/SettingsRows';
import styles from './HealthPage.module.css';
import { effortText, itemGroups, reportText, routeLevel, routeOutcome } from './healthText';

const MARK_OF_LEVEL = { ok: 'ok', warn: 'warning', fail: 'failure' } as const;

function Mark({ level }: { level: HealthLevel }) {
  return <StatusMark status={MARK_OF_LEVEL[level]} />;
}

function Findings({ report }: { report: HealthReport }) {
  return (
    <>
      {itemGroups(report).map(([group, items]) => (
        <SettingsGroup key={group} title={group}>
          {items.map(({ label, level, detail, hint, cause }) => (
            <SettingsRow
              key={label}
              leading={<Mark level={level} />}
              title={label}
              description={
                <>
                  {detail}
                  {hint && <span className={styles.hint}>{hint}</span>}
                  <TechnicalDetail cause={cause} />
                </>
              }
            />
          ))}
        </SettingsGroup>
      ))}
      {report.routes.length > 0 && (
        <SettingsGroup title="分流抽样（读的是内核自己的判定，和你的出口在哪无关）">
          {report.routes.map((route) => (
            <SettingsRow
              key={route.host}
              leading={<Mark level={routeLevel(route)} />}
              title={<span title={route.rule}>{route.host}</span>}
            >
              {routeOutcome(route)}
            </SettingsRow>
          ))}
        </SettingsGroup>
      )}
      {report.nodes.length > 0 && (
        <SettingsGroup title="线路延迟">
          {report.nodes.map(({ name, delay }) => (
            <SettingsRow key={name} title={name}>
              {delay === null ? '不可用' : `${delay} ms`}
            </SettingsRow>
          ))}
        </SettingsGroup>
      )}
    </>
  );
}

export function HealthPage() {
  const [report, setReport] = useState<HealthReport | null>(null);
  const [check, checking] = useAction(async () => setReport(await native.runDiagnostics()));
  const firstCheck = useRef(check);
  useLayoutEffect(() => void firstCheck.current(), []);

  if (!report) {
    if (checking) return <LoadingState>正在检测，约需 20 秒…</LoadingState>;
    return <FailedState onRetry={check}>这次没能完成检测</FailedState>;
  }
  const copy = async () => showToast((await copyText(reportText(report))) ? '体检报告已复制' : '复制失败');
  return (
    <>
      <SettingsGroup>
        <SettingsRow
          leading={<Mark level={report.overall} />}
          title={<strong>{report.summary}</strong>}
          description={effortText(report) + (checking ? ' · 正在重新检测…' : '')}
        >
          <IconButton icon={RefreshCw} label="重新检测" disabled={checking} onClick={check} />
          <Button icon={Copy} onClick={copy}>
            复制
          </Button>
        </SettingsRow>
      </SettingsGroup>
      <Findings report={report} />
    </>
  );
}
