import { Clock } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import type { DynamicToolCall } from '../../assistant/items';
import { MODE_TEXTS, type ApprovalMode } from '../../assistant/modes';
import { expertName } from '../../experts/state';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { currentDraft, TASK_GONE } from '../cards';
import { nextRun, type Schedule } from '../schedule';
import { nextRunText, scheduleParts } from '../scheduleTexts';
import { findTask, type TaskCard } from '../state';
import type { Task, TaskSettings } from '../task';
import styles from './tasks.module.css';
import { continuedTitle, continueHint, NEW_THREAD } from './texts';

const ACTION_TEXTS = {
  create: { head: '新的定时任务', confirm: '创建', done: '已创建' },
  update: { head: '修改定时任务', confirm: '按这个改', done: '已修改' },
  delete: { head: '删除定时任务', confirm: '删除', done: '已删除' },
};

const APPROVAL_TIPS: Record<ApprovalMode, string> = {
  ask: '每一步都要你点「允许」；没人看着时等 30 分钟就停下',
  auto: '由模型评估风险后放行，拿不准的才问你（没人看着时等 30 分钟）',
  full: '不设沙箱，任何动作都不再问你',
};

function Outcome({ card, task }: { card: TaskCard; task: Task | undefined }) {
  if (card.state === 'pending') return null;
  if (card.state === 'dismissed') return <Badge>没有采用</Badge>;
  const cameAbout = card.action === 'delete' ? card.taskId !== null : task !== undefined;
  return cameAbout ? <Badge tone="good">{ACTION_TEXTS[card.action].done}</Badge> : <Badge>{TASK_GONE}</Badge>;
}

function When({ schedule }: { schedule: Schedule }) {
  const { lead, times } = scheduleParts(schedule);
  return (
    <p className={styles.line}>
      {lead}
      {times.map((time) => (
        <Badge key={time} tone="accent">
          {time}
        </Badge>
      ))}
      {schedule.type === 'once' && <span className={styles.side}>只跑一次</span>}
    </p>
  );
}

function Prompt({ text }: { text: string }) {
  const box = useRef<HTMLParagraphElement>(null);
  const [unfolded, setUnfolded] = useState(false);
  const [long, setLong] = useState(false);
  useLayoutEffect(() => {
    if (box.current && !unfolded) setLong(box.current.scrollHeight > box.current.clientHeight);
  }, [text, unfolded]);
  return (
    <div>
      <p className={styles.side}>每次让助手做</p>
      <p ref={box} className={styles.prompt} data-folded={!unfolded}>
        {text}
      </p>
      {long && (
        <Button variant="link" size="small" onClick={() => setUnfolded(!unfolded)}>
          {unfolded ? '收起' : '展开全部'}
        </Button>
      )}
    </div>
  );
}

function Facts({ settings, threadId }: { settings: TaskSettings; threadId: string }) {
  const { mode, approval, expert } = settings;
  const title = useAssistant((state) => continuedTitle(state, settings));
  const skill = useAssistant((state) => state.skills.find(({ slug }) => slug === expert));
  const continuing = settings.threadId === threadId ? '在这个会话里接着做' : '接着同一个会话';
  return (
    <p className={styles.line}>
      <Badge title={mode === 'new' ? NEW_THREAD.hint : continueHint(title)}>
        {mode === 'new' ? NEW_THREAD.label : continuing}
      </Badge>
      <Badge tone={approval === 'full' ? 'danger' : 'neutral'} title={APPROVAL_TIPS[approval]}>
        动手时：{MODE_TEXTS[approval].label}
      </Badge>
      {skill && <Badge>用「{expertName(skill)}」的方法</Badge>}
    </p>
  );
}

function Decision({ cardKey, card }: { cardKey: string; card: TaskCard }) {
  const store = useAssistantStore();
  return (
    <>
      <Button variant="quiet" onClick={() => store.dismissCard(cardKey)}>
        不用了
      </Button>
      {card.draft && <Button onClick={() => store.editCard(cardKey)}>改一下</Button>}
      <Button
        variant={card.action === 'delete' ? 'danger' : 'primary'}
        onClick={() => store.confirmCard(cardKey)}
      >
        {ACTION_TEXTS[card.action].confirm}
      </Button>
    </>
  );
}

function CardBody({ cardKey, card }: { cardKey: string; card: TaskCard }) {
  const store = useAssistantStore();
  const task = useAssistant((state) => findTask(state, card.taskId));
  const pending = card.state === 'pending';
  // Once done, the task itself is the truth: the user may have changed the draft before saving it.
  const made = card.state === 'done' ? task : undefined;
  const settings = made ?? currentDraft(store.get(), card) ?? task;
  const next =
    pending && settings && card.draft
      ? nextRun(settings.schedule, Date.now())
      : made?.enabled && made.nextRunAt;
  const view = made && <Button onClick={() => store.openTaskDetail(made.id)}>查看定时任务</Button>;
  return (
    <Card
      tone={pending ? 'attention' : 'normal'}
      icon={Clock}
      title={
        <span className={styles.line}>
          {ACTION_TEXTS[card.action].head}
          <Outcome card={card} task={task} />
        </span>
      }
      aside={next && `下次 ${nextRunText(next)}`}
      actions={pending ? <Decision cardKey={cardKey} card={card} /> : view}
    >
      <strong>{settings?.name ?? card.name ?? '定时任务'}</strong>
      {settings && (
        <>
          <When schedule={settings.schedule} />
          <Prompt text={settings.prompt} />
          <Facts settings={settings} threadId={card.threadId} />
        </>
      )}
    </Card>
  );
}

/** The card of a `schedule_task` call. One from an earlier run of the program is made anew. */
export function TaskCardView({ threadId, call }: { threadId: string; call: DynamicToolCall }) {
  const store = useAssistantStore();
  const card = useAssistant((state) => state.taskCards[call.id]);
  const restorable = useAssistant((state) => state.tasksReady && !card && call.status === 'completed');
  useEffect(() => {
    if (restorable) store.restoreCard(call.id, threadId, call.arguments);
  }, [store, restorable, threadId, call]);
  return card && <CardBody cardKey={call.id} card={card} />;
}
