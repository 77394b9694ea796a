// The files that a thread produced: those handed over as links in its answers, and those it changed.
import type { Change, Item } from '../assistant/items';
import { folderOf, threadState } from '../assistant/selectors';
import type { AssistantState } from '../assistant/state';
import { resolveLink } from '../lib/links';
import { localLinks, parseMarkdown } from '../lib/markdown';
import { baseName } from '../lib/paths';
import { isUnseen } from './marks';

export interface Artifact {
  path: string;
  name: string;
  kind: 'delivered' | 'edited';
  /** The ids of the first and the last item that touched it, and the index of the last. */
  firstItem: string;
  lastItem: string;
  order: number;
  /** The last change deleted it or moved it away. */
  deleted: boolean;
}

type Mention = Pick<Artifact, 'kind' | 'deleted'> & { address: string };

const edited = (address: string, deleted: boolean): Mention => ({ address, kind: 'edited', deleted });

function mentionsInChange({ path, kind }: Change): Mention[] {
  if (typeof kind === 'string') return [edited(path, kind === 'delete')];
  if (kind.move_path) return [edited(path, true), edited(kind.move_path, false)];
  return [edited(path, kind.type === 'delete')];
}

function readMentions(item: Item): Mention[] {
  // A change that waits for approval, was declined or failed has touched no file.
  if (item.type === 'fileChange' && item.status === 'completed')
    return item.changes.flatMap(mentionsInChange);
  if (item.type !== 'agentMessage' || !/]|<file:/i.test(item.text)) return [];
  const links = localLinks(parseMarkdown(item.text).blocks);
  return links.map(({ address }) => ({ address, kind: 'delivered', deleted: false }));
}

/** An item never changes, so its Markdown is read once however often its thread grows. */
const knownMentions = new WeakMap<Item, Mention[]>();

function mentionsIn(item: Item): Mention[] {
  const mentions = knownMentions.get(item) ?? readMentions(item);
  knownMentions.set(item, mentions);
  return mentions;
}

/** The most recently touched first. */
export function artifactsIn(items: Item[], folder: string): Artifact[] {
  const artifacts = new Map<string, Artifact>();
  items.forEach((item, order) => {
    for (const { address, kind, deleted } of mentionsIn(item)) {
      const path = resolveLink(address, folder);
      if (path === null) continue;
      // A link and a change may spell one Windows path with different separators.
      const key = path.replaceAll('\\', '/');
      const first = artifacts.get(key) ?? { path, name: baseName(path), kind, firstItem: item.id };
      artifacts.set(key, {
        ...first,
        ...(kind === 'delivered' && { kind }),
        lastItem: item.id,
        order,
        deleted,
      });
    }
  });
  return [...artifacts.values()].sort((a, b) => b.order - a.order);
}

const knownLists = new WeakMap<Item[], { folder: string; artifacts: Artifact[] }>();

/** Keeps its identity while the thread's items and folder do, so it can be selected from the store. */
export function artifactsOf(state: AssistantState, threadId: string): Artifact[] {
  const { items } = threadState(state, threadId);
  const folder = folderOf(state, threadId);
  const known = knownLists.get(items);
  if (known && (known.folder === folder || items.length === 0)) return known.artifacts;
  const artifacts = artifactsIn(items, folder);
  knownLists.set(items, { folder, artifacts });
  return artifacts;
}

/** How many of them changed since the user last looked. */
export function artifactsUnseen(state: AssistantState, threadId: string): number {
  const marks = state.artifactMarks[threadId];
  return artifactsOf(state, threadId).filter(({ path, deleted }) => !deleted && isUnseen(marks?.[path]))
    .length;
}

export const isPage = ({ name }: Artifact) => /\.html?$/i.test(name);
