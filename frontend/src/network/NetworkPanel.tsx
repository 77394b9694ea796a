import { native, type StatusSnapshot } from '../bridge';
import { refresh, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { ageText, calendarDate } from '../lib/time';
import { showToast, toastFailure } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { useNow } from '../lib/useNow';
import { Button } from '../ui/Button';
import { Notice } from '../ui/Notice';
import { Popover } from '../ui/Popover';
import { TechnicalDetail } from '../ui/TechnicalDetail';
import { ModeControl, NodeControl, TakeoverControl } from './LineControls';
import styles from './NetworkPanel.module.css';
import { coreStalled } from './pill';
import { ReachBlock } from './ReachBlock';
import { speedText, totalText } from './traffic';

const SYNC_AGE_REDRAW_MS = 30_000;

function Traffic({ status }: { status: StatusSnapshot }) {
  const { up_speed, down_speed, up_total, down_total } = status;
  return (
    <div role="group" aria-label="流量" className={styles.traffic}>
      <span>↑ {speedText(up_speed)}</span>
      <span>↓ {speedText(down_speed)}</span>
      {up_total + down_total > 0 && (
        <small>
          本次 ↑{totalText(up_total)} ↓{totalText(down_total)}
        </small>
      )}
    </div>
  );
}

function SyncFoot({ status: { profile, syncing } }: { status: StatusSnapshot }) {
  const now = useNow(SYNC_AGE_REDRAW_MS);
  const [sync, requested] = useAction(async () => {
    const { changed, meta } = await native.syncNow();
    await refresh();
    showToast(changed ? `配置已更新 · ${meta.node_count} 条线路` : '配置已是最新');
  }, toastFailure('同步失败'));
  const running = syncing || requested;
  const lastSync = profile?.last_sync ? `更新于 ${ageText(profile.last_sync * 1000, now)}` : '尚未同步';
  const expiry = Date.parse(profile?.expires_at ?? '');
  return (
    <footer className={styles.foot}>
      <span title={Number.isNaN(expiry) ? undefined : `${calendarDate(expiry)}到期`}>
        {running ? '正在同步…' : lastSync}
      </span>
      <Button variant="link" disabled={running} onClick={sync}>
        立即同步
      </Button>
    </footer>
  );
}

export function NetworkPanel({ anchor, onClose }: { anchor: HTMLElement; onClose: () => void }) {
  const status = useStore(statusStore);
  const blockedReason = status.profile?.blocked_reason;
  return (
    <Popover anchor={anchor} onClose={onClose} label="网络设置" side="above" className={styles.panel}>
      {status.phase === 'error' && status.error && (
        <Notice tone="danger">
          {status.error}
          <TechnicalDetail cause={status.error_cause} />
        </Notice>
      )}
      {blockedReason && (
        <Notice tone="attention">
          {blockedReason === 'no_nodes'
            ? '当前账号没有可用线路，请联系管理员。'
            : '账号已被停用，请联系管理员。'}
        </Notice>
      )}
      <ReachBlock phase={status.phase} canConnect={!blockedReason} stalled={coreStalled(status)} />
      {!blockedReason && (
        <>
          {status.phase === 'connected' && <Traffic status={status} />}
          <ModeControl status={status} />
          <TakeoverControl status={status} />
          <NodeControl status={status} />
        </>
      )}
      <SyncFoot status={status} />
    </Popover>
  );
}
