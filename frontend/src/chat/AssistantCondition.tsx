import { useEffect, useState } from 'react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { serverLabel } from '../assistant/toolLabels';
import { useStore } from '../lib/store';
import { engineStore } from '../setup/engine';
import { Badge } from '../ui/Badge';
import { Button } from '../ui/Button';
import styles from './ChatHeader.module.css';

/** A tool server that starts as quickly as usual is not worth a word. */
const SLOW_START_MS = 4000;

const TOOL_SERVERS = [
  ['playwright', 'mcp_playwright'],
  ['computer', 'mcp_computer_use'],
  ['imagegen', 'mcp_imagegen'],
] as const;

function SlowStart({ label }: { label: string }) {
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setSlow(true), SLOW_START_MS);
    return () => clearTimeout(timer);
  }, []);
  return slow && <Badge title={`${label}：启动中`}>{label}启动中</Badge>;
}

function ToolServerChip({ server }: { server: string }) {
  const startup = useAssistant((state) => state.mcp[server]);
  const label = serverLabel(server);
  if (startup === undefined || startup === 'ready' || startup === 'cancelled') return null;
  if (startup === 'starting') return <SlowStart label={label} />;
  return (
    <Badge tone="danger" title={`${label}：不可用（${startup}）`}>
      {label}不可用
    </Badge>
  );
}

/** What keeps the assistant, or one of its tool servers, from working; nothing when all is well. */
export function AssistantCondition() {
  const store = useAssistantStore();
  const phase = useAssistant((state) => state.phase);
  const error = useAssistant((state) => state.error);
  const status = useAssistant((state) => state.status);
  const downloading = useStore(engineStore, (engine) => engine.installing);
  switch (phase) {
    case 'loading':
      return null;
    case 'starting':
      return <span>助手启动中…</span>;
    case 'setup':
      return (
        <span>
          {status?.binary_version ? '还没填 API Key' : downloading ? '正在下载助手引擎' : '助手引擎还没下载'}
        </span>
      );
    case 'stopped':
      return (
        <>
          <span className={styles.stopped} title={error ?? undefined}>
            助手未运行{error && `：${error}`}
          </span>
          <Button variant="link" size="small" onClick={() => (status ? store.connect() : store.init())}>
            重新启动
          </Button>
        </>
      );
    case 'ready':
      return TOOL_SERVERS.map(
        ([server, installed]) => status?.[installed] && <ToolServerChip key={server} server={server} />,
      );
  }
}
