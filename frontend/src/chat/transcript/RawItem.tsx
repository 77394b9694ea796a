// The debug view of the items that are otherwise folded into steps.
import type { ReactNode } from 'react';
import { useLiveItem } from '../../assistant/context';
import type { CommandExecution, FileChange, Item, ItemStatus, McpToolCall } from '../../assistant/items';
import { serverLabel, toolLabel } from '../../assistant/toolLabels';
import { asRecord } from '../../lib/json';
import { baseName } from '../../lib/paths';
import { Badge } from '../../ui/Badge';
import { Card } from '../../ui/Card';
import { Disclosure } from '../../ui/Disclosure';
import { RawText } from '../../ui/RawText';
import styles from './items.module.css';
import { oneLine, toolCallFailed } from '../../assistant/steps';
import { PermissionHint, toolErrorText, ToolPictures } from './ToolOutcome';
import { toolOutput } from '../../assistant/toolResults';

const OUTPUT_LENGTH = 4000;
const RESULT_LENGTH = 2000;
const SUMMARY_LENGTH = 90;
const SUMMARY_ARGUMENTS =
  'url prompt text query element key keys app bundle_id name path output_path filename selector ref time'.split(
    ' ',
  );

const STATUS_TEXTS: Record<ItemStatus, string> = {
  inProgress: '运行中',
  completed: '完成',
  declined: '已拒绝',
  failed: '失败',
  stopped: '已停止',
};
const CHANGE_TEXTS = { add: '新增', delete: '删除', update: '修改' };

const endOf = (text: string, length: number) => (text.length > length ? `…${text.slice(-length)}` : text);
const shown = (value: unknown) => (typeof value === 'string' ? value : JSON.stringify(value));

function argumentSummary(args: Record<string, unknown>): string {
  const telling = SUMMARY_ARGUMENTS.find((name) => (args[name] ?? '') !== '');
  const pairs = Object.entries(args).map(([name, value]) => `${name}=${shown(value)}`);
  return oneLine(telling ? shown(args[telling]) : pairs.join(' '), SUMMARY_LENGTH);
}

function RawCard({
  kind,
  subject,
  status,
  children,
}: {
  kind: string;
  subject: string;
  status: string;
  children: ReactNode;
}) {
  return (
    <Card>
      <div className={styles.step}>
        <Badge>{kind}</Badge>
        <span className={styles.command}>{subject}</span>
        <span className={styles.side}>{status}</span>
      </div>
      {children}
    </Card>
  );
}

function RawCommand({ command, status, exitCode, aggregatedOutput }: CommandExecution) {
  return (
    <RawCard kind="命令" subject={command} status={exitCode ? `退出码 ${exitCode}` : STATUS_TEXTS[status]}>
      {aggregatedOutput && <RawText>{endOf(aggregatedOutput, OUTPUT_LENGTH)}</RawText>}
    </RawCard>
  );
}

function RawFileChange({ changes, status }: FileChange) {
  const lines = changes.map(
    ({ kind, path }) => `${CHANGE_TEXTS[typeof kind === 'string' ? kind : kind.type]} ${baseName(path)}`,
  );
  return (
    <RawCard kind="文件" subject={lines.join('\n')} status={STATUS_TEXTS[status]}>
      <Disclosure summary="查看改动">
        <RawText>{changes.map(({ path, diff }) => `${path}\n${diff}`).join('\n')}</RawText>
      </Disclosure>
    </RawCard>
  );
}

function RawToolCall({ call }: { call: McpToolCall }) {
  const failed = toolCallFailed(call);
  const ended = failed ? '失败' : STATUS_TEXTS[call.status];
  const text = failed ? toolErrorText(call) : toolOutput(call).texts.join('\n');
  return (
    <RawCard
      kind={serverLabel(call.server)}
      subject={`${toolLabel(call.tool)} ${argumentSummary(asRecord(call.arguments))}`}
      status={call.status === 'inProgress' ? oneLine(call.progress ?? '') || '执行中' : ended}
    >
      <PermissionHint calls={[call]} />
      <div className={styles.pictures}>
        <ToolPictures call={call} />
      </div>
      {text && (
        <Disclosure summary={failed ? '原始报错' : '结果'}>
          <RawText>{endOf(text, RESULT_LENGTH)}</RawText>
        </Disclosure>
      )}
    </RawCard>
  );
}

export function RawItem({ item: listed }: { item: Item }) {
  const item = useLiveItem(listed);
  switch (item.type) {
    case 'commandExecution':
      return <RawCommand {...item} />;
    case 'fileChange':
      return <RawFileChange {...item} />;
    case 'mcpToolCall':
      return <RawToolCall call={item} />;
    case 'webSearch':
      return <p className={styles.side}>🔎 搜索网页…</p>;
    case 'reasoning':
      return (
        <Disclosure summary="思考过程">
          <RawText>{[...(item.summary ?? []), ...(item.content ?? [])].join('\n\n')}</RawText>
        </Disclosure>
      );
    default:
      return (
        <Disclosure summary={item.type}>
          <RawText>{endOf(JSON.stringify(item, null, 2), OUTPUT_LENGTH)}</RawText>
        </Disclosure>
      );
  }
}
