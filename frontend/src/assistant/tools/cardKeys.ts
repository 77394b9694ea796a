import type { Core } from '../core';
import type { ToolCall } from './tool';

/**
 * The keys under which a call's confirmation card is kept. The transcript looks a card up by its
 * item's id, which the agent does not promise to be the call's.
 */
export function cardKeys(core: Core, tool: string, { threadId, callId }: ToolCall, cards: object): string[] {
  const item = core
    .thread(threadId)
    .items.findLast(
      (each) => each.type === 'dynamicToolCall' && each.tool === tool && each.status === 'inProgress',
    );
  // With calls in parallel the newest item may be another call's, but then this one has its own.
  const needsAlias = item && !core.findItem(threadId, callId) && !(item.id in cards);
  return needsAlias ? [callId, item.id] : [callId];
}
