// The three choices of the network panel: routing mode, how traffic is taken over, and the node.
import { native, type RoutingMode, type StatusSnapshot } from '../bridge';
import { changeSettings } from '../lib/settings';
import { refresh } from '../lib/status';
import { showToast, toastFailure } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Select } from '../ui/Input';
import { Segmented } from '../ui/Segmented';
import { AUTO_NODE } from './connection';
import styles from './NetworkPanel.module.css';
import { PanelSection } from './PanelSection';
import { ensureService } from './service';

const MODES: { value: RoutingMode; label: string }[] = [
  { value: 'rule', label: '智能分流' },
  { value: 'global', label: '全局代理' },
];

function showSwitch(change: Promise<unknown>) {
  change.then(refresh, toastFailure('切换失败'));
}

export function ModeControl({ status }: { status: StatusSnapshot }) {
  return (
    <PanelSection title="模式">
      <Segmented
        label="模式"
        options={MODES}
        value={status.mode}
        onChange={(mode) => showSwitch(native.setMode(mode))}
      />
    </PanelSection>
  );
}

export function TakeoverControl({ status }: { status: StatusSnapshot }) {
  const connected = status.phase === 'connected';
  const [switchTo, switching] = useAction(async (tun: boolean) => {
    if (tun === status.tun) return;
    if (tun) await ensureService();
    await changeSettings({ tun });
    if (connected) showToast(tun ? '正在切换到 TUN 模式…' : '正在切换到系统代理模式…');
    await refresh();
  });
  const options = [
    { value: 'proxy', label: '系统代理', title: '只接管支持系统代理的应用' },
    {
      value: 'tun',
      label: switching ? '处理中…' : 'TUN',
      title: status.service.installed
        ? '接管全部应用的流量，含 UDP 与 DNS'
        : '接管全部流量；首次开启需要一次管理员授权',
    },
  ];
  return (
    <PanelSection title="流量接管">
      <Segmented
        label="流量接管"
        options={options}
        value={status.tun ? 'tun' : 'proxy'}
        disabled={switching}
        onChange={(value) => switchTo(value === 'tun')}
      />
      {connected && status.tun && !status.tun_active && (
        <p className={styles.hint}>TUN 已开启但尚未接管，稍候或重连一次</p>
      )}
    </PanelSection>
  );
}

export function NodeControl({ status }: { status: StatusSnapshot }) {
  const connected = status.phase === 'connected';
  const [test, testing] = useAction(() => native.testLatency().then(refresh));
  const testLink = (
    <Button variant="link" disabled={testing} onClick={test}>
      {testing ? '测速中…' : '测速'}
    </Button>
  );
  return (
    <PanelSection title="线路" link={connected && testLink}>
      <Select
        aria-label="线路"
        disabled={!connected}
        value={status.node ?? AUTO_NODE}
        onChange={(event) => showSwitch(native.selectNode(event.target.value))}
      >
        <option value={AUTO_NODE}>自动选择（最快）</option>
        {status.nodes.map(({ name, delay }) => (
          <option key={name} value={name}>
            {delay === null ? name : `${name}  ${delay} ms`}
          </option>
        ))}
      </Select>
    </PanelSection>
  );
}
