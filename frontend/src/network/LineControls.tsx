// The three choices of the network panel: routing mode, how traffic is taken over, and the node.
import { useState } from 'react';
import { native, type NodeDelay, type RoutingMode, type StatusSnapshot } from '../bridge';
import { errorText } from '../lib/errors';
import { changeSettings } from '../lib/settings';
import { createStore, useStore } from '../lib/store';
import { refresh, statusStore } from '../lib/status';
import { showToast, toastFailure, withdrawToast } from '../lib/toast';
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

interface CoreChange<Value> {
  /** The value in use, and the one that the core has not answered yet. */
  inUse: (status: StatusSnapshot) => Value | null;
  pending: (status: StatusSnapshot) => Value | null;
  ask: (value: Value) => Promise<boolean>;
  words: (value: Value) => { open: string; done: string; kept: string };
}

/**
 * Makes a change that the core may not confirm in time, when the command answers false: the core still
 * has it in hand, and the status shows it pending until the core answers. That is said, and the outcome
 * is told once the status shows it, whether or not the panel is still open. A newer change, or the end
 * of the connection, ends the wait; an older change's answer is not told.
 */
function changeAtCore<Value>({ inUse, pending, ask, words }: CoreChange<Value>) {
  /** The value just asked for, until the status that follows the answer shows whether it is pending. */
  const asked = createStore<Value | null>(null);
  let latest = 0;
  let stopAwaiting = () => {};
  const awaitChange = (value: Value) => {
    const unsubscribe = statusStore.subscribe(() => {
      const status = statusStore.get();
      if (status.phase === 'connected') {
        if (pending(status) !== null) return;
        showToast(inUse(status) === value ? words(value).done : words(value).kept);
      }
      stopAwaiting();
    });
    stopAwaiting = () => {
      unsubscribe();
      stopAwaiting = () => {};
    };
  };
  const choose = (value: Value) => {
    const change = ++latest;
    stopAwaiting();
    asked.set(value);
    const current = () => change === latest;
    ask(value)
      .then(
        (confirmed) => {
          if (!current()) return;
          if (!confirmed) {
            awaitChange(value);
            showToast(words(value).open);
          }
          return refresh();
        },
        (error: unknown) => current() && toastFailure('切换失败')(error),
      )
      .finally(() => current() && asked.set(null));
  };
  /** What the control shows as pending: the status's, or the one just asked for. */
  const usePending = (status: StatusSnapshot) => {
    const justAsked = useStore(asked);
    return status.phase === 'connected' ? (pending(status) ?? justAsked) : null;
  };
  return { choose, usePending };
}

const modeName = (mode: RoutingMode) => MODES.find(({ value }) => value === mode)!.label;

const modeChange = changeAtCore({
  inUse: (status) => status.mode,
  pending: (status) => status.mode_pending,
  ask: (mode: RoutingMode) => native.setMode(mode),
  words: (mode) => ({
    open: `内核没有及时回应，还不知道有没有切到「${modeName(mode)}」；这里显示的是正在用的模式`,
    done: `已切到「${modeName(mode)}」`,
    kept: `内核最后没有切到「${modeName(mode)}」；这里显示的是正在用的模式`,
  }),
});

export function ModeControl({ status }: { status: StatusSnapshot }) {
  const pending = modeChange.usePending(status);
  return (
    <PanelSection title="模式">
      <Segmented label="模式" options={MODES} value={status.mode} onChange={modeChange.choose} />
      {pending !== null && (
        <p role="status" className={styles.hint}>
          正在切到「{modeName(pending)}」，等内核回应…
        </p>
      )}
    </PanelSection>
  );
}

const takeoverToast = (tun: boolean) => (tun ? '正在切换到 TUN 模式…' : '正在切换到系统代理模式…');

// A connection that failed while its switch was told is not switching any more.
statusStore.subscribe(() => {
  if (statusStore.get().phase !== 'error') return;
  withdrawToast(takeoverToast(true));
  withdrawToast(takeoverToast(false));
});

export function TakeoverControl({ status }: { status: StatusSnapshot }) {
  const connected = status.phase === 'connected';
  const [switchTo, switching] = useAction(async (tun: boolean) => {
    if (tun === status.tun) return;
    if (tun) await ensureService();
    await changeSettings({ tun });
    if (connected && statusStore.get().phase !== 'error') showToast(takeoverToast(tun));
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

/** What a delay test found among the nodes, in one line. */
export function latencyResult(nodes: NodeDelay[], delays: Record<string, number>): string {
  const answered = nodes
    .filter(({ name }) => Object.hasOwn(delays, name))
    .sort((a, b) => delays[a.name]! - delays[b.name]!);
  const fastest = answered[0];
  if (!fastest) return `测速完成：${nodes.length} 条线路都没有响应`;
  const silent = nodes.length - answered.length;
  const rest = silent > 0 ? `，${silent} 条没有响应` : `，${nodes.length} 条都能用`;
  return `测速完成：最快的是 ${fastest.name}（${delays[fastest.name]} ms）${rest}`;
}

const lineName = (name: string) => (name === AUTO_NODE ? '自动选择' : name);

const lineChange = changeAtCore({
  inUse: (status) => status.node,
  pending: (status) => status.node_pending,
  ask: (name: string) => native.selectNode(name),
  words: (name) => ({
    open: `内核没有及时回应，还不知道有没有换到「${lineName(name)}」；列表显示的是正在用的线路`,
    done: `已换到「${lineName(name)}」`,
    kept: `内核最后没有换到「${lineName(name)}」；列表显示的是正在用的线路`,
  }),
});

export function NodeControl({ status }: { status: StatusSnapshot }) {
  const connected = status.phase === 'connected';
  const pending = lineChange.usePending(status);
  const [result, setResult] = useState<string | null>(null);
  const [test, testing] = useAction(
    async () => {
      setResult(null);
      const delays = await native.testLatency();
      setResult(latencyResult(status.nodes, delays));
      await refresh();
    },
    (error) => setResult(`测速没有完成：${errorText(error)}`),
  );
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
        onChange={(event) => lineChange.choose(event.target.value)}
      >
        <option value={AUTO_NODE}>自动选择（最快）</option>
        {status.nodes.map(({ name, delay }) => (
          <option key={name} value={name}>
            {delay === null ? name : `${name}  ${delay} ms`}
          </option>
        ))}
      </Select>
      {pending !== null && (
        <p role="status" className={styles.hint}>
          正在换到「{lineName(pending)}」，等内核回应…
        </p>
      )}
      {connected && result && (
        <p role="status" className={styles.result}>
          {result}
        </p>
      )}
    </PanelSection>
  );
}
