import { useState, type ReactNode } from 'react';
import { useLiveItem, useThread } from '../../assistant/context';
import type { Item, Note, Reasoning } from '../../assistant/items';
import { durationText } from '../../lib/time';
import { useNow } from '../../lib/useNow';
import { Badge } from '../../ui/Badge';
import { Disclosure } from '../../ui/Disclosure';
import { Spinner } from '../../ui/Progress';
import { Markdown } from '../markdown/Markdown';
import { useMarkdown } from '../markdown/useMarkdown';
import styles from './items.module.css';
import { FramePicture } from './LiveView';
import { describeStep, finishedHeading, liveHeading } from '../../assistant/steps';
import { PermissionHint, ToolPictures } from './ToolOutcome';

const MARKS: Record<string, ReactNode> = {
  running: <Badge tone="accent">进行中</Badge>,
  failed: <Badge tone="danger">没成功</Badge>,
  declined: <Badge>已拒绝</Badge>,
  stopped: <Badge>已停止</Badge>,
};

/** What is going on and for how long. Nothing turns while the work waits for the user. */
export function WorkingRow({
  threadId,
  text = '工作中',
  waiting,
}: {
  threadId: string;
  text?: string;
  waiting?: boolean;
}) {
  const now = useNow(1000);
  const [shownAt] = useState(now);
  const startedAt = useThread(threadId, (thread) => thread.turnUsage?.startedAt) ?? shownAt;
  return (
    <span className={styles.working}>
      {!waiting && <Spinner />}
      <span className={styles.heading}>{text}</span>
      <span className={styles.elapsed}>{durationText(now - startedAt)}</span>
    </span>
  );
}

export function NoteLine({ note }: { note: Note }) {
  return <p className={styles.side}>{note.type === '_review' ? `🛡 ${note.message}` : note.message}</p>;
}

function Thought({ reasoning }: { reasoning: Reasoning }) {
  const blocks = useMarkdown((useLiveItem(reasoning).summary ?? []).join('\n\n').trim());
  return (
    blocks.length > 0 && (
      <div className={styles.thought}>
        <Markdown blocks={blocks} />
      </div>
    )
  );
}

function StepLine({ item }: { item: Item }) {
  if (item.type === 'reasoning') return <Thought reasoning={item} />;
  if (item.type === '_review') return <NoteLine note={item} />;
  const step = describeStep(item);
  return (
    step && (
      <p className={styles.step}>
        {step.verb}
        {step.detail && <span className={styles.detail}>{step.detail}</span>}
        {MARKS[step.status]}
      </p>
    )
  );
}

/** Consecutive steps folded under one heading. What the user must not miss stays outside the fold. */
export function StepsGroup({ threadId, items, live }: { threadId: string; items: Item[]; live: boolean }) {
  const [open, setOpen] = useState(false);
  const waiting = useThread(threadId, (thread) => live && thread.asks.length > 0);
  const notes = items.filter((item): item is Note => item.type === '_note');
  const calls = items.filter((item) => item.type === 'mcpToolCall');
  const lastFrames = new Map(calls.flatMap(({ frame }) => (frame && !live ? [[frame.kind, frame]] : [])));
  const heading = live ? (
    <WorkingRow threadId={threadId} text={liveHeading(items, waiting)} waiting={waiting} />
  ) : (
    finishedHeading(items)
  );
  return (
    <div className={styles.work}>
      {(live || notes.length < items.length) && (
        <Disclosure
          summary={heading}
          title={open ? '收起' : '展开看看做了什么'}
          open={open}
          onToggle={setOpen}
        >
          <div className={styles.steps}>
            {items.map((item) => (
              <StepLine key={item.id} item={item} />
            ))}
          </div>
        </Disclosure>
      )}
      <PermissionHint calls={calls} />
      <div className={styles.pictures}>
        {calls.map((call) => (
          <ToolPictures key={call.id} call={call} />
        ))}
        {[...lastFrames.values()].map((frame) => (
          <FramePicture key={frame.kind} frame={frame} />
        ))}
      </div>
      {notes.map((note) => (
        <NoteLine key={note.id} note={note} />
      ))}
    </div>
  );
}
