// A thread's items, grouped, drawn from the end as the view scrolls. Loaded apart from the first screen,
// which shows no thread: see `loadConversation`.
import { memo, useMemo } from 'react';
import { useThread } from '../../assistant/context';
import { dayAndTime } from '../../lib/time';
import { ErrorBoundary } from '../../ui/ErrorBoundary';
import { Questions } from '../questions/Questions';
import { groupItems, type Group } from '../../assistant/groups';
import { ItemView } from './ItemView';
import { useJumpTarget } from '../../assistant/jump';
import { LiveView } from './LiveView';
import { StepsGroup, WorkingRow } from './StepsGroup';
import styles from './Transcript.module.css';
import { useScrollWindow } from './useScrollWindow';

interface RowProps {
  threadId: string;
  group: Group;
  live: boolean;
}

/** Groups are built anew for every change of the thread, but their items keep their identity. */
const sameRow = (before: RowProps, after: RowProps) =>
  before.live === after.live &&
  before.group.items.length === after.group.items.length &&
  before.group.items.every((item, index) => item === after.group.items[index]);

const Row = memo(function Row({ threadId, group: { key, steps, items }, live }: RowProps) {
  return (
    <div className={styles.row} data-group={key}>
      <ErrorBoundary>
        {steps ? (
          <StepsGroup threadId={threadId} items={items} live={live} />
        ) : (
          <ItemView threadId={threadId} item={items[0]!} />
        )}
      </ErrorBoundary>
    </div>
  );
}, sameRow);

export function Conversation({ threadId, debug }: { threadId: string; debug: boolean }) {
  const items = useThread(threadId, (thread) => thread.items);
  const busy = useThread(threadId, (thread) => thread.busy);
  const asking = useThread(threadId, (thread) => thread.asks.length > 0);
  const startedAt = useThread(threadId, (thread) => thread.startedAt);
  const groups = useMemo(() => groupItems(items, debug), [items, debug]);

  const last = groups.at(-1);
  const justSent = last?.items[0]?.type === 'userMessage' ? last.key : null;
  const { viewport, content, top, first, drawFrom } = useScrollWindow(groups.length, justSent);
  useJumpTarget(groups, content, drawFrom);

  const liveGroup = busy && last?.steps ? last : null;
  const working = busy && !asking;
  return (
    <div ref={viewport} role="log" aria-label="对话" aria-live="off" className={styles.viewport}>
      <div ref={content} className={styles.content}>
        <div ref={top} className={styles.started}>
          {first === 0 && startedAt !== null && dayAndTime(startedAt * 1000)}
        </div>
        {groups.slice(first).map((group) => (
          <Row key={group.key} threadId={threadId} group={group} live={group === liveGroup} />
        ))}
        {working && !liveGroup && <WorkingRow threadId={threadId} />}
        {working && <LiveView threadId={threadId} />}
        <Questions threadId={threadId} />
      </div>
    </div>
  );
}
