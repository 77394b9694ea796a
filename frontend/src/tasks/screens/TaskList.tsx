import { Clock, Plus } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { Badge } from '../../ui/Badge';
import { IconButton } from '../../ui/Button';
import { Spinner } from '../../ui/Progress';
import { SidebarRow, SidebarSection } from '../../ui/Sidebar';
import { blankDraft } from '../drafts';
import { describeSchedule } from '../scheduleTexts';
import { countWantingUser, type Standing } from '../standing';
import type { Task } from '../task';
import styles from './tasks.module.css';
import { useStanding } from './useStanding';

function Mark({ state, text }: Standing) {
  if (state === 'running') return <Spinner label={text} />;
  if (state === 'fresh') return <Badge tone="good">新结果</Badge>;
  if (state === 'alert') return <Badge tone="danger">没做成</Badge>;
  if (state !== 'waiting') return text;
  return (
    <Badge solid tone="attention" title={text}>
      !
    </Badge>
  );
}

function TaskRow({ task }: { task: Task }) {
  const store = useAssistantStore();
  const standing = useStanding(task);
  const results: Partial<Record<Standing['state'], string>> = {
    fresh: '做完了，点开看结果',
    alert: `${standing.text}，点开看看`,
  };
  const result = results[standing.state];
  return (
    <SidebarRow
      icon={Clock}
      title={`${task.name} · ${result ?? describeSchedule(task.schedule)}`}
      trailing={<Mark {...standing} />}
      onClick={() => (result ? store.openTaskResult(task.id) : store.openTaskDetail(task.id))}
    >
      {task.name}
    </SidebarRow>
  );
}

/** The sidebar's section. */
export function TaskList() {
  const store = useAssistantStore();
  const tasks = useAssistant((state) => state.tasks);
  const wanting = countWantingUser(tasks);
  const create = () => store.openTaskEditor(blankDraft(store.get()));
  return (
    <SidebarSection
      title="定时任务"
      actions={
        <>
          {wanting > 0 && (
            <Badge solid tone="accent" title={`${wanting} 个定时任务有新结果或在等你确认`}>
              {wanting}
            </Badge>
          )}
          <IconButton icon={Plus} size="small" label="新建定时任务" onClick={create} />
        </>
      }
    >
      {tasks.map((task) => (
        <TaskRow key={task.id} task={task} />
      ))}
      {tasks.length === 0 && (
        <SidebarRow className={styles.side} onClick={create}>
          让助手每天、每周自动做一件事
        </SidebarRow>
      )}
    </SidebarSection>
  );
}
