// The assistant's work in plain words.
import { describeCommand } from './commandWords';
import type { Change, Item, ItemStatus, McpToolCall } from './items';
import { ASK_USER_TOOLS } from './questions/elicitation';
import { serverLabel, toolLabel } from './toolLabels';
import { asRecord, asText } from '../lib/json';
import { baseName } from '../lib/paths';
import { clip } from '../lib/text';

const DETAIL_LENGTH = 48;
const NAMED_FILES = 3;
const DETAIL_ARGUMENTS = 'url prompt text query app bundle_id name path output_path filename element'.split(
  ' ',
);

const HELPER_VERBS: Record<string, string> = {
  spawnAgent: '派子助手',
  sendInput: '给子助手发消息',
  sendMessage: '给子助手发消息',
  followupTask: '给子助手加任务',
  resumeAgent: '让子助手接着做',
  wait: '等子助手做完',
  closeAgent: '让子助手收工',
  interruptAgent: '叫停子助手',
  listAgents: '查看子助手',
  started: '派子助手',
  interacted: '给子助手发消息',
  interrupted: '叫停子助手',
  completed: '子助手做完了',
};

export interface Step {
  verb: string;
  detail: string;
  status: 'running' | 'done' | 'failed' | 'declined' | 'stopped';
}

const STATUSES: Record<ItemStatus, Step['status']> = {
  inProgress: 'running',
  completed: 'done',
  failed: 'failed',
  declined: 'declined',
  stopped: 'stopped',
};

const step = (verb: string, detail: string, status: ItemStatus = 'completed'): Step => ({
  verb,
  detail,
  status: STATUSES[status] ?? 'done',
});

export const oneLine = (text: string, length = DETAIL_LENGTH) =>
  clip(text.trim().replace(/\s+/g, ' '), length);

const helperVerb = (action: string) => HELPER_VERBS[action] ?? '和子助手协作';

function changedFiles(changes: Change[]): string {
  const names = changes
    .slice(0, NAMED_FILES)
    .map(({ path }) => baseName(path))
    .join('、');
  return changes.length > NAMED_FILES ? `${names} 等 ${changes.length} 个文件` : names;
}

export const toolCallFailed = (call: McpToolCall) =>
  call.status === 'failed' || Boolean(call.error || call.result?.isError);

function describeToolCall(call: McpToolCall): Step {
  const { server, tool } = call;
  const label = toolLabel(tool);
  const firstArgument = (names: string[]) =>
    oneLine(names.map((name) => asText(asRecord(call.arguments)[name])).find((text) => text.trim()) ?? '');
  const status = toolCallFailed(call) ? 'failed' : call.status;
  if (ASK_USER_TOOLS.has(`${server}/${tool}`))
    return step(label, firstArgument(['message', 'title']), status);
  const verbs: Record<string, string> = {
    playwright: `用浏览器${label}`,
    computer: `在桌面上${label}`,
    imagegen: '生成图片',
  };
  return step(verbs[server] ?? `${serverLabel(server)} · ${label}`, firstArgument(DETAIL_ARGUMENTS), status);
}

/** Null for what is said rather than done: a thought or a note. */
export function describeStep(item: Item): Step | null {
  switch (item.type) {
    case 'commandExecution': {
      const { verb, detail } = describeCommand(item.command);
      return step(verb, detail, item.status === 'completed' && item.exitCode ? 'failed' : item.status);
    }
    case 'fileChange':
      return step('修改文件', changedFiles(item.changes), item.status);
    case 'mcpToolCall':
      return describeToolCall(item);
    case 'webSearch':
      return step('搜索网页', oneLine(item.query));
    case 'collabAgentToolCall':
      return step(helperVerb(item.tool), oneLine(item.prompt ?? ''), item.status);
    case 'subAgentActivity':
      return step(helperVerb(item.kind), '');
    case 'dynamicToolCall':
      return step(
        '读网站收到的数据',
        asText(asRecord(item.arguments).collection),
        item.success === false ? 'failed' : item.status,
      );
    default:
      return null;
  }
}

export const stepText = ({ verb, detail }: Step) => (detail ? `${verb} ${detail}` : verb);

const stepsOf = (items: Item[]) => items.flatMap((item) => describeStep(item) ?? []);

export function liveHeading(items: Item[], waitingForUser: boolean): string {
  if (waitingForUser) return '等待你的确认…';
  const running = stepsOf(items).findLast(({ status }) => status === 'running');
  return `正在${running ? stepText(running).replace(/^在/, '') : '思考'}…`;
}

/** Only a finished step counts as done. One left under way is a command that goes on after its turn. */
export function finishedHeading(items: Item[]): string {
  const steps = stepsOf(items);
  if (steps.length === 0) return '思考了一下';
  const count = (...statuses: Step['status'][]) =>
    steps.filter(({ status }) => statuses.includes(status)).length;
  const outcomes: [number, string][] = [
    [count('done'), '完成了 % 个步骤'],
    [count('failed', 'declined'), '% 个没成功'],
    [count('stopped'), '% 个已停止'],
    [count('running'), '% 个还在进行'],
  ];
  const told = outcomes
    .filter(([number]) => number > 0)
    .map(([number, text]) => text.replace('%', `${number}`));
  // Without a finished step, the first outcome names what is counted.
  if (count('done') === 0) told[0] = told[0]!.replace('个', '个步骤');
  return told.join('，');
}
