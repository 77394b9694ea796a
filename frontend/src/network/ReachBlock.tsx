import { X } from 'lucide-react';
import { useEffect } from 'react';
import type { ConnectionPhase, ReachItem } from '../bridge';
import { useStore } from '../lib/store';
import { Badge } from '../ui/Badge';
import { Button } from '../ui/Button';
import styles from './NetworkPanel.module.css';
import { PanelSection } from './PanelSection';
import {
  DOMESTIC_SITE,
  FOREIGN_SITES,
  probe,
  probeIfOlderThan,
  reachStore,
  reachVerdict,
  summarize,
} from './reach';

const FRESH_SECONDS = 60;
const STALLED_VERDICT = { title: '内核没有响应，网站暂时都打不开', tone: 'bad' } as const;

function SiteChip({ name, item }: { name: string; item?: ReachItem }) {
  if (!item) return <Badge title="还没测">{name}</Badge>;
  return item.ok ? (
    <Badge tone="good" title={`${item.ms} ms`}>
      {name}
    </Badge>
  ) : (
    <Badge tone="danger" title={item.error ?? '打不开'}>
      <X aria-label="打不开" />
      {name}
    </Badge>
  );
}

function domesticText({ ok, ms }: ReachItem, walled: boolean): string {
  if (!ok) return `国内网站（${DOMESTIC_SITE.name}）也打不开：先检查这台电脑的网络`;
  return `国内网站正常（${DOMESTIC_SITE.name} ${ms} ms）${walled ? '，打不开的只是境外网站' : ''}`;
}

interface ReachBlockProps {
  phase: ConnectionPhase;
  canConnect: boolean;
  /** The core has stopped answering, which then is why nothing opens. */
  stalled: boolean;
}

/** Which of the common foreign sites open right now. */
export function ReachBlock({ phase, canConnect, stalled }: ReachBlockProps) {
  const { report, checking } = useStore(reachStore);
  useEffect(() => probeIfOlderThan(FRESH_SECONDS), []);
  const summary = summarize(report, phase);
  const { title, tone } = stalled
    ? STALLED_VERDICT
    : summary
      ? reachVerdict(summary, phase === 'connected')
      : { title: checking ? '正在检测…' : '还没检测' };
  const probeLink = (
    <Button variant="link" disabled={checking} onClick={probe}>
      {checking ? '检测中…' : '重新检测'}
    </Button>
  );
  return (
    <PanelSection title="外网可达性" link={probeLink}>
      <p role="status" className={styles.verdict} data-tone={tone}>
        {title}
      </p>
      <div className={styles.sites}>
        {/* While the core is silent, an earlier check's green would say what is no longer so. */}
        {FOREIGN_SITES.map(({ id, name }) => (
          <SiteChip
            key={id}
            name={name}
            item={stalled ? undefined : summary?.sites.find((site) => site.id === id)}
          />
        ))}
      </div>
      {summary?.domestic && !stalled && (
        <p className={styles.aside}>{domesticText(summary.domestic, summary.walled)}</p>
      )}
      {summary?.walled && canConnect && phase !== 'error' && (
        <p className={styles.hint}>点下面的「连接」，这些网站就能打开。</p>
      )}
    </PanelSection>
  );
}
