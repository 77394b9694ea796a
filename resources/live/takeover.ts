// The chat asks once before the assistant takes over the mouse and keyboard, in answer to the agent's
// question whether a tool may run. An agent that reviews its own actions never puts that question, so
// the relay puts it too. The chat knows which tools need the user, and accepts the others unseen.
import type { Peer } from '../lib/peer.ts';
import { objectSchema, type ToolCall } from '../lib/tools.ts';

const NOT_NOW = '用户现在不想让你操作这台电脑。换别的办法，或者问问用户。';

export function takeoverCheck(agent: Peer) {
  const allowed = new Set<string>();
  return async ({ name, _meta }: ToolCall): Promise<string | null> => {
    const key = `${_meta?.threadId}/${name}`;
    if (allowed.has(key)) return null;
    const answer = await agent
      .request<{ action: string }>('elicitation/create', {
        mode: 'form',
        message: `Allow the computer MCP server to run tool "${name}"?`,
        requestedSchema: objectSchema({}, []),
        _meta: { 'zelvik/takeover-check': true },
      })
      .catch(() => null);
    if (answer?.action !== 'accept') return NOT_NOW;
    allowed.add(key);
    return null;
  };
}
