// Which of a thread's items are shown, and which of them fold into a group of steps.
import { toolResultText, type DynamicToolCall, type Item } from './items';
import { asRecord } from '../lib/json';

export interface Group {
  key: string;
  /** False for an item that is shown on its own. */
  steps: boolean;
  items: Item[];
}

const STEP_KINDS = new Set([
  'reasoning',
  'commandExecution',
  'fileChange',
  'mcpToolCall',
  'webSearch',
  'collabAgentToolCall',
  'subAgentActivity',
  '_note',
  '_review',
]);
const SINGLE_KINDS = new Set(['userMessage', 'agentMessage', '_usage', '_error', '_info']);

export const isStep = (item: Item) =>
  STEP_KINDS.has(item.type) || (item.type === 'dynamicToolCall' && item.tool === 'web_data');

export function hasCard(call: DynamicToolCall): boolean {
  switch (call.tool) {
    case 'ask_user':
      return true;
    case 'publish_web':
      return call.success !== false || toolResultText(call).startsWith('没发布成：');
    case 'schedule_task':
    case 'save_expert':
      return call.success !== false && asRecord(call.arguments).action !== 'list';
    default:
      return false;
  }
}

const standsAlone = (item: Item) =>
  item.type === 'dynamicToolCall' ? hasCard(item) : SINGLE_KINDS.has(item.type);

export function groupItems(items: Item[], debug: boolean): Group[] {
  const groups: Group[] = [];
  for (const item of items) {
    const last = groups.at(-1);
    if (debug || standsAlone(item)) groups.push({ key: item.id, steps: false, items: [item] });
    else if (isStep(item) && last?.steps) last.items.push(item);
    else if (isStep(item)) groups.push({ key: `steps-${item.id}`, steps: true, items: [item] });
  }
  return groups;
}
