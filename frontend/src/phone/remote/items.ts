// A thread's items as a phone gets them: described, cut short, and with references in place of pictures.
import type { Item, McpToolCall } from '../../assistant/items';
import { isStep } from '../../assistant/groups';
import { describeStep, stepText } from '../../assistant/steps';
import { toolOutput } from '../../assistant/toolResults';
import { ending, shortened } from './cut';

const PICTURE_REFERENCE = /^(?<thread>[^:]+):(?<item>.+):(?<user>u?)(?<index>\d+)$/;

function stepOf(item: Item) {
  const step = describeStep(item);
  if (step) return { ...step, text: stepText(step) };
  if (item.type === 'reasoning') {
    const thought = (item.summary ?? []).join('\n\n').trim();
    return { verb: '思考', detail: '', text: '思考', status: 'done', thought };
  }
  const text = 'message' in item ? item.message : '';
  return { verb: text, detail: '', text, status: 'done' };
}

function toolResult(thread: string, call: McpToolCall) {
  const { texts, paths, pictures } = toolOutput(call);
  return {
    texts: texts.map((text) => shortened(text)),
    paths,
    images: pictures.map((url, index) => ({
      ref: `${thread}:${call.id}:${index}`,
      mimeType: url.slice('data:'.length, url.indexOf(';')),
    })),
    isError: call.result?.isError === true,
  };
}

/** The fields that differ from the store's; an undefined one is not sent. */
function lighterFields(thread: string, item: Item): object {
  switch (item.type) {
    case 'userMessage':
      return {
        content: item.content.map((part, index) =>
          part.type === 'image' && part.url.startsWith('data:')
            ? { type: 'image', ref: `${thread}:${item.id}:u${index}` }
            : part,
        ),
      };
    case 'commandExecution':
      return { aggregatedOutput: item.aggregatedOutput && ending(item.aggregatedOutput) };
    case 'fileChange':
      return { changes: item.changes.map((change) => ({ ...change, diff: shortened(change.diff, '\n…') })) };
    case 'mcpToolCall':
      return { result: undefined, _mcp: toolResult(thread, item) };
    case 'collabAgentToolCall':
      return { agentsStates: undefined, prompt: item.prompt && shortened(item.prompt) };
    default:
      return {};
  }
}

export const phoneItem = (thread: string, item: Item) => ({
  ...item,
  ...lighterFields(thread, item),
  ...(isStep(item) && { _step: stepOf(item) }),
});

/** The data URL that one of the references above stands for. */
export function referencedPicture(
  reference: string,
  findItem: (thread: string, item: string) => Item | undefined,
): string | undefined {
  const { thread = '', item = '', user, index } = PICTURE_REFERENCE.exec(reference)?.groups ?? {};
  const found = findItem(thread, item);
  if (!user) return found?.type === 'mcpToolCall' ? toolOutput(found).pictures[Number(index)] : undefined;
  const part = found?.type === 'userMessage' ? found.content[Number(index)] : undefined;
  return part?.type === 'image' && part.url.startsWith('data:') ? part.url : undefined;
}
