// Which of the user's files a phone may have. The native side reads any path that it is given, so
// nothing else guards them. A path passes only when it is, letter for letter, one that a conversation
// shows: no folder grants what lies in it, and nothing is normalised into a match.
import { artifactsOf } from '../../artifacts/list';
import type { Core } from '../../assistant/core';
import type { AgentMessage, Item } from '../../assistant/items';
import { askPicture } from '../../assistant/questions/describe';
import { folderOf } from '../../assistant/selectors';
import { resolveLink } from '../../lib/links';
import { localLinks, parseMarkdown } from '../../lib/markdown';
import { toolOutput } from '../../assistant/toolResults';

/** A file is fetched in many requests, and each looks through the whole thread. */
const parsedMessages = new WeakMap<AgentMessage, ReturnType<typeof parseMarkdown>>();

function pathsWritten(core: Core, thread: string, item: AgentMessage, as: 'link' | 'image'): string[] {
  const message = core.streams.latest(item);
  const parsed = parsedMessages.get(message) ?? parseMarkdown(message.text);
  parsedMessages.set(message, parsed);
  const folder = folderOf(core.get(), thread);
  return localLinks(parsed.blocks, as).flatMap(({ address }) => resolveLink(address, folder) ?? []);
}

/** The path that `href` names, when the agent linked to it in this thread or made it there. */
export function permittedFile(core: Core, thread: string, href: string): string {
  const path = resolveLink(href, folderOf(core.get(), thread));
  const linked = core
    .thread(thread)
    .items.flatMap((item) => (item.type === 'agentMessage' ? pathsWritten(core, thread, item, 'link') : []));
  const made = artifactsOf(core.get(), thread).map((artifact) => artifact.path);
  if (path === null || ![...linked, ...made].includes(path)) throw new Error('这个文件不在会话里');
  return path;
}

function picturesIn(core: Core, thread: string, item: Item): string[] {
  switch (item.type) {
    case 'userMessage':
      return item.content.flatMap((part) => (part.type === 'localImage' ? [part.path] : []));
    case 'mcpToolCall':
      return toolOutput(item).paths;
    case 'agentMessage':
      return pathsWritten(core, thread, item, 'image');
    default:
      return [];
  }
}

/** The path, with the home folder for a leading "~", when some conversation shows that picture. */
export function permittedPicture(core: Core, asked: string, home: string): string {
  const expanded = (path: string) => (home && /^~[\\/]/.test(path) ? home + path.slice(1) : path);
  const path = expanded(asked);
  const shown = Object.entries(core.get().threadStates).flatMap(([thread, { items, asks, qr }]) => [
    ...items.flatMap((item) => picturesIn(core, thread, item)),
    ...asks.map((question) => askPicture(question, qr)),
  ]);
  if (!shown.map(expanded).includes(path)) throw new Error('这张图不在会话里');
  return path;
}
