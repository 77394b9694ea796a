// A conversation as plain text, for the model that distils it.
import { textsOf, type Item } from '../assistant/items';
import { firstCharacters } from '../lib/text';

/** Anything shorter holds no method. */
export const MIN_TRANSCRIPT_LENGTH = 200;

const HEAD_LENGTH = 18_000;
const TAIL_LENGTH = 12_000;
const COMMAND_LENGTH = 200;
const ARGUMENTS_LENGTH = 300;

function argumentsText(given: unknown): string {
  const json = JSON.stringify(given ?? {});
  return json === '{}' ? '' : `，参数 ${firstCharacters(json, ARGUMENTS_LENGTH)}`;
}

function partOf(item: Item): string {
  switch (item.type) {
    case 'userMessage': {
      const text = textsOf(item.content).join('\n');
      return text && `用户：${text}`;
    }
    case 'agentMessage':
      return item.text && `助手：${item.text}`;
    case 'commandExecution':
      return `（助手运行了命令：${firstCharacters(item.command, COMMAND_LENGTH)}）`;
    case 'mcpToolCall':
      return `（助手用了工具 ${item.server}/${item.tool}${argumentsText(item.arguments)}）`;
    case 'fileChange':
      return `（助手改了文件：${item.changes.map(({ path }) => path).join('、')}）`;
    default:
      return '';
  }
}

/** Of a long one the middle is left out: the task stands at the start, the corrections at the end. */
export function transcriptOf(items: Item[]): string {
  const text = items.map(partOf).filter(Boolean).join('\n\n');
  const characters = [...text];
  if (characters.length <= HEAD_LENGTH + TAIL_LENGTH) return text;
  const [head, tail] = [characters.slice(0, HEAD_LENGTH), characters.slice(-TAIL_LENGTH)];
  return `${head.join('')}\n\n（中间省略）\n\n${tail.join('')}`;
}
