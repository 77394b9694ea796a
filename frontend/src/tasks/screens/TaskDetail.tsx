import { Play } from 'lucide-react';
import { Fragment, useState, type ReactNode } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { MODE_TEXTS } from '../../assistant/modes';
import { folderName } from '../../assistant/selectors';
import { effortTexts, modelName } from '../../lib/modelNames';
import { ExpertAvatar } from '../../experts/Avatar';
import { expertName } from '../../experts/state';
import { closeSettings } from '../../lib/navigation';
import { Button } from '../../ui/Button';
import { Dialog } from '../../ui/Dialog';
import { Notice } from '../../ui/Notice';
import { draftFromTask } from '../drafts';
import { dayAndTime } from '../../lib/time';
import { describeSchedule } from '../scheduleTexts';
import type { Standing } from '../standing';
import { isActive, isUnseen, type Run, type Task } from '../task';
import { RunHistory } from './RunHistory';
import styles from './tasks.module.css';
import { continuedTitle, NEW_THREAD } from './texts';
import { useStanding } from './useStanding';

const TONES: Partial<Record<Standing['state'], 'good' | 'attention'>> = {
  fresh: 'good',
  alert: 'attention',
  waiting: 'attention',
};

function StateLine({ task }: { task: Task }) {
  const store = useAssistantStore();
  const tasksOn = useAssistant((state) => state.tasksOn);
  const { state, text } = useStanding(task);
  const result = state === 'fresh' || state === 'alert' ? task.runs.find(isUnseen) : undefined;
  function openResult() {
    closeSettings();
    store.openTaskResult(task.id);
  }
  return (
    <Notice
      tone={TONES[state]}
      actions={
        result?.threadId && (
          <Button size="small" onClick={openResult}>
            查看结果
          </Button>
        )
      }
    >
      {state === 'next' ? `已开启 · 下次 ${text}` : text}
      {result && ` · ${dayAndTime(result.at)} 那次`}
      {!tasksOn && '（在 设置 → 定时任务 里打开）'}
    </Notice>
  );
}

function Expert({ slug }: { slug: string }) {
  const skill = useAssistant((state) => state.skills.find((each) => each.slug === slug));
  if (!skill) return '（那位专家已经删了）';
  return (
    <span className={styles.line}>
      <ExpertAvatar skill={skill} size={20} />
      {expertName(skill)}
    </span>
  );
}

function Facts({ task }: { task: Task }) {
  const folder = useAssistant((state) => folderName(state, task.cwd));
  const title = useAssistant((state) => continuedTitle(state, task));
  const model = useAssistant((state) => task.model ?? state.model);
  const effort = useAssistant((state) => task.effort ?? state.effort);
  const continuing = title === null ? '接着同一个会话（第一次运行时开）' : `接着「${title}」这个会话`;
  const facts: [string, ReactNode][] = [
    ['什么时候', describeSchedule(task.schedule)],
    ['每次做', task.prompt],
    ['文件夹', <span title={task.cwd}>{folder}</span>],
    ['专家', task.expert === null ? '不用' : <Expert slug={task.expert} />],
    ['怎么跑', task.mode === 'new' ? NEW_THREAD.label : continuing],
    ['模型', `${modelName(model)} · ${effortTexts(effort).label}`],
    ['它要动手时', MODE_TEXTS[task.approval].label],
  ];
  return (
    <dl className={styles.facts}>
      {facts.map(([name, value]) => (
        <Fragment key={name}>
          <dt>{name}</dt>
          <dd>{value}</dd>
        </Fragment>
      ))}
    </dl>
  );
}

function DeleteButton({ task }: { task: Task }) {
  const store = useAssistantStore();
  const [asked, setAsked] = useState(false);
  const question = task.runs.some(isActive) ? '确认删除（正在跑的这次也停下）' : '确认删除';
  return (
    <Button
      variant={asked ? 'danger' : 'quiet'}
      className={styles.apart}
      onClick={() => (asked ? store.deleteTask(task.id) : setAsked(true))}
      onBlur={() => setAsked(false)}
    >
      {asked ? question : '删除'}
    </Button>
  );
}

export function TaskDetail({ task }: { task: Task }) {
  const store = useAssistantStore();
  const { id, threadId } = task;
  const running = task.runs.some(isActive);
  const close = () => store.openTaskDetail(null);

  function openThread(opened: string, run?: Run) {
    close();
    closeSettings();
    if (run?.outputs.length) store.toggleArtifacts(true);
    void store.openThread(opened);
  }

  return (
    <Dialog
      title={task.name}
      size="large"
      onClose={close}
      actions={
        <>
          <DeleteButton task={task} />
          {threadId !== null && <Button onClick={() => openThread(threadId)}>打开会话</Button>}
          <Button onClick={() => store.openTaskEditor(draftFromTask(task))}>编辑</Button>
          <Button onClick={() => store.toggleTask(id)}>{task.enabled ? '暂停' : '恢复'}</Button>
          <Button
            variant="primary"
            icon={Play}
            disabled={running}
            title={running ? '这一次还没做完' : '不等到点，现在就跑一次（不影响下次时间）'}
            onClick={() => store.runTaskNow(id)}
          >
            立即运行
          </Button>
        </>
      }
    >
      <StateLine task={task} />
      <Facts task={task} />
      <RunHistory task={task} onOpen={openThread} />
    </Dialog>
  );
}
