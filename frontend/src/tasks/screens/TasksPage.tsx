import { useAssistant, useAssistantStore } from '../../assistant/context';
import { SECOND } from '../../lib/time';
import { useAction } from '../../lib/useAction';
import { useSettings } from '../../lib/useSettings';
import { Button } from '../../ui/Button';
import { SettingsActionRow, SettingsGroup, SettingsRow } from '../../ui/SettingsRows';
import { Switch } from '../../ui/Switch';
import { blankDraft } from '../drafts';
import { describeSchedule, nextRunText } from '../scheduleTexts';
import { comingRuns, type TaskState } from '../state';
import { MAX_TASKS, type Task } from '../task';
import { useStanding } from './useStanding';

const WAKE_FAILURES: Record<string, { text: string; remedy?: string }> = {
  no_resume: {
    text: '这台电脑不支持从睡眠中定时唤醒（或电源选项里关掉了唤醒定时器）；到点时电脑醒着就照常运行',
  },
  needs_service: { text: '要先装一个系统组件才能叫醒睡着的电脑（只要一次管理员密码）', remedy: '安装' },
  needs_update: { text: '系统组件版本太旧，更新一下才能叫醒电脑（要一次管理员密码）', remedy: '更新' },
  unsupported: { text: '这个系统上暂时做不到' },
};

const NOTES = [
  [
    '怎么建',
    '在会话里直接说「每天早上 9 点帮我……」，助手会给你一张卡片确认；也可以在会话或专家的「…」菜单里点「定时运行」，或者点上面的「新建」。',
  ],
  [
    '接着同一个会话',
    '默认每次都接着同一个会话做，能接上之前的结果；结果之间不需要接上的话，在任务里改成「每次新开一个会话」。',
  ],
  [
    '没人看着的时候',
    '需要你确认的动作会等 30 分钟（发系统通知），没人管就拒绝并停下；回到会话里说一句就能接着做。',
  ],
  [
    '错过了怎么办',
    '电脑关着或睡着错过的，12 小时内的会在下次打开或醒来时补跑一次，更早的就跳过，不会一下子补好几次。',
  ],
  ['笔记本电脑', '用电池时 Windows 默认不允许唤醒定时器；要准时跑，接上电源。'],
];

function wakeState(state: TaskState): { text: string; remedy?: string } {
  const { tasksWake, wake } = state;
  if (!tasksWake) return { text: '关着：电脑睡着时到点的任务，醒来以后（12 小时内）再补跑' };
  if (!wake) return { text: '检查中…' };
  if (!wake.ok) return WAKE_FAILURES[wake.reason ?? ''] ?? { text: `没排上：${wake.reason || '未知原因'}` };
  if (wake.at !== null) {
    const caveat = wake.how === 'timer' ? '；电源选项里要允许唤醒定时器' : '';
    return { text: `下次会在 ${nextRunText(wake.at * SECOND)} 叫醒电脑（比任务早一分半）${caveat}` };
  }
  const anyComing = comingRuns(state).length > 0;
  return {
    text: anyComing ? '两周以内没有要叫醒电脑的任务（更远的到时候再排）' : '现在没有要叫醒电脑的任务',
  };
}

function WakeRow() {
  const store = useAssistantStore();
  const tasksOn = useAssistant((state) => state.tasksOn);
  const tasksWake = useAssistant((state) => state.tasksWake);
  const text = useAssistant((state) => wakeState(state).text);
  const remedy = useAssistant((state) => wakeState(state).remedy);
  const [install, installing] = useAction(store.installWakeHelper);
  return (
    <SettingsRow title="睡眠时叫醒电脑" description={text}>
      {remedy && (
        <Button disabled={installing} onClick={() => install()}>
          {installing ? `${remedy}中…` : remedy}
        </Button>
      )}
      <Switch label="睡眠时叫醒电脑" checked={tasksWake} disabled={!tasksOn} onChange={store.setTasksWake} />
    </SettingsRow>
  );
}

function Switches() {
  const store = useAssistantStore();
  const tasksOn = useAssistant((state) => state.tasksOn);
  const [settings, update] = useSettings();
  return (
    <SettingsGroup>
      <SettingsRow title="允许定时任务" description="关掉后所有定时任务都不跑，任务本身留着">
        <Switch label="允许定时任务" checked={tasksOn} onChange={store.setTasksOn} />
      </SettingsRow>
      <WakeRow />
      <SettingsRow title="开机自动启动" description="Zelvik 开着才能按时运行；关窗口没关系，它会留在后台">
        <Switch
          label="开机自动启动"
          checked={settings?.autostart ?? false}
          disabled={!settings}
          onChange={(autostart) => update({ autostart })}
        />
      </SettingsRow>
    </SettingsGroup>
  );
}

function TaskRow({ task }: { task: Task }) {
  const store = useAssistantStore();
  const { state, text } = useStanding(task);
  return (
    <SettingsActionRow
      title={task.name}
      description={`${describeSchedule(task.schedule)} · ${state === 'next' ? `下次 ${text}` : text}`}
      onClick={() => store.openTaskDetail(task.id)}
    />
  );
}

export function TasksPage() {
  const store = useAssistantStore();
  const tasks = useAssistant((state) => state.tasks);
  const full = tasks.length >= MAX_TASKS;
  return (
    <>
      <Switches />
      <SettingsGroup title={`任务（${tasks.length}/${MAX_TASKS}）`}>
        {tasks.map((task) => (
          <TaskRow key={task.id} task={task} />
        ))}
        <SettingsActionRow
          title="新建定时任务"
          description={full ? `最多 ${MAX_TASKS} 个，先删掉一些` : '到点自动让助手做一件事'}
          disabled={full}
          onClick={() => store.openTaskEditor(blankDraft(store.get()))}
        />
      </SettingsGroup>
      <SettingsGroup title="说明">
        {NOTES.map(([title, description]) => (
          <SettingsRow key={title} title={title} description={description} />
        ))}
      </SettingsGroup>
    </>
  );
}
