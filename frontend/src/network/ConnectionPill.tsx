import { Suspense, useRef, useState } from 'react';
import { native, type ConnectionPhase } from '../bridge';
import { lazyNamed } from '../lib/lazy';
import { refresh, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { useAction } from '../lib/useAction';
import { Dot } from '../ui/Badge';
import { Button } from '../ui/Button';
import { isBusy, isOn } from './connection';
import styles from './ConnectionPill.module.css';
import { pillDetail, pillLook } from './pill';
import { reachStore, summarize } from './reach';

const NetworkPanel = lazyNamed(() => import('./NetworkPanel'), 'NetworkPanel');

function ConnectButton({ phase, blocked }: { phase: ConnectionPhase; blocked: boolean }) {
  const on = isOn(phase);
  const [toggle, toggling] = useAction(() => (on ? native.disconnect() : native.connect()).finally(refresh));
  const waiting = toggling || isBusy(phase);
  const { label, title } = on ? { label: '断开', title: '断开连接' } : { label: '连接', title: '连接' };
  return (
    <Button
      variant={on ? 'normal' : 'primary'}
      title={blocked ? '账号不可用' : title}
      disabled={waiting || blocked}
      onClick={toggle}
    >
      {waiting ? '稍候…' : label}
    </Button>
  );
}

/** The foot of the sidebar: the state of the connection, its button, and the panel that unfolds above. */
export function ConnectionPill() {
  const status = useStore(statusStore);
  const report = useStore(reachStore, (state) => state.report);
  const reach = summarize(report, status.phase);
  const pill = useRef<HTMLDivElement>(null);
  const [panelAnchor, setPanelAnchor] = useState<HTMLElement | null>(null);
  const open = panelAnchor !== null;
  const { label, tone } = pillLook(status, reach);
  return (
    <div ref={pill} role="group" aria-label="网络连接" className={styles.pill}>
      <button
        type="button"
        className={styles.state}
        title={open ? '收起' : '展开网络设置'}
        aria-expanded={open}
        onClick={() => setPanelAnchor(open ? null : pill.current)}
      >
        <Dot tone={tone} />
        <span className={styles.lines}>
          <span>{label}</span>
          <small>{pillDetail(status, reach, open)}</small>
        </span>
      </button>
      <ConnectButton phase={status.phase} blocked={Boolean(status.profile?.blocked_reason)} />
      <Suspense>
        {open && <NetworkPanel anchor={panelAnchor} onClose={() => setPanelAnchor(null)} />}
      </Suspense>
    </div>
  );
}
