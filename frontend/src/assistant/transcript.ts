// Keeps each thread's items in step with what the agent reports.
import { uniqueId } from '../lib/ids';
import type { Core, TranscriptInternals } from './core';
import type { Item, NoteKind } from './items';
import type { AutoReview } from './protocol';

const ECHO = 'local';

type ItemOf<Type> = Extract<Item, { type: Type }>;

function verdictText({ decision, outcome, result, review }: AutoReview): string {
  const verdict = decision ?? outcome ?? result ?? review?.status;
  if (verdict === undefined) return '自动审核完成';
  return `自动审核：${typeof verdict === 'string' ? verdict : JSON.stringify(verdict)}`;
}

const reviewNoteId = ({ reviewId, itemId }: AutoReview) => `review-${reviewId ?? itemId ?? Date.now()}`;

/** What createTranscript uses of the store. */
type TranscriptCore = Pick<Core, 'agent' | 'emit' | 'patchThread' | 'streams' | 'thread'>;

export function createTranscript(core: TranscriptCore): TranscriptInternals {
  // Searched from the end, where the items that still change are.
  const findItem = (threadId: string, id: string) =>
    core.thread(threadId).items.findLast((item) => item.id === id);

  function putItem(threadId: string, item: Item) {
    const { items } = core.thread(threadId);
    const old = findItem(threadId, item.id);
    const merged = old && ({ ...core.streams.latest(old), ...item } as Item);
    core.patchThread(threadId, {
      items: merged ? items.with(items.lastIndexOf(old), merged) : [...items, item],
    });
  }

  function note(threadId: string, type: NoteKind, message: string, id = uniqueId(type)) {
    const last = core.thread(threadId).items.findLast((item) => item.type !== '_usage');
    if (type === '_error' && last?.type === '_error' && last.message === message) return;
    putItem(threadId, { type, id, message });
  }

  function dropEchoes(threadId: string) {
    const { items } = core.thread(threadId);
    const kept = items.filter(({ id }) => !id.startsWith(`${ECHO}-`));
    if (kept.length < items.length) core.patchThread(threadId, { items: kept });
  }

  function takeItem({ threadId, item }: { threadId: string; item: Item }) {
    if (item.type === 'userMessage') dropEchoes(threadId);
    putItem(threadId, item);
    core.emit('itemSeen', threadId, item);
  }

  /** `blank` stands in for an item whose start was never reported; without it such text is dropped. */
  function stream<Type extends Item['type']>(
    { threadId, itemId }: { threadId: string; itemId: string },
    type: Type,
    grow: (item: ItemOf<Type>) => Partial<ItemOf<Type>>,
    blank?: Partial<ItemOf<Type>>,
  ) {
    if (blank && !findItem(threadId, itemId)) putItem(threadId, { ...blank, type, id: itemId } as Item);
    const item = findItem(threadId, itemId);
    if (item?.type !== type) return;
    const latest = core.streams.latest(item as ItemOf<Type>);
    core.streams.update(item, { ...latest, ...grow(latest) });
    core.emit('itemStreamed', threadId, item);
  }

  core.agent.on('item/started', takeItem);
  core.agent.on('item/completed', takeItem);
  core.agent.on('item/agentMessage/delta', (event) =>
    stream(event, 'agentMessage', ({ text }) => ({ text: text + event.delta }), { text: '' }),
  );
  core.agent.on('item/commandExecution/outputDelta', (event) =>
    stream(event, 'commandExecution', ({ aggregatedOutput }) => ({
      aggregatedOutput: (aggregatedOutput ?? '') + event.delta,
    })),
  );
  core.agent.on('item/reasoning/summaryTextDelta', (event) => {
    const grow = ({ summary = [] }: ItemOf<'reasoning'>) => ({
      summary: Array.from(
        { length: Math.max(summary.length, event.summaryIndex + 1) },
        (_, index) => (summary[index] ?? '') + (index === event.summaryIndex ? event.delta : ''),
      ),
    });
    stream(event, 'reasoning', grow, { summary: [], content: [] });
  });
  core.agent.on('item/mcpToolCall/progress', ({ threadId, itemId, message }) => {
    const item = findItem(threadId, itemId);
    if (item?.type === 'mcpToolCall') putItem(threadId, { ...item, progress: message });
  });
  core.agent.on('item/autoApprovalReview/started', (review) =>
    note(review.threadId, '_review', '自动审核中…', reviewNoteId(review)),
  );
  core.agent.on('item/autoApprovalReview/completed', (review) =>
    note(review.threadId, '_review', verdictText(review), reviewNoteId(review)),
  );

  return {
    findItem,
    putItem,
    note,
    dropEchoes,
    echo: (threadId, content) => putItem(threadId, { type: 'userMessage', id: uniqueId(ECHO), content }),
  };
}
