import { useState } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { defaultFolder } from '../../assistant/selectors';
import { native } from '../../bridge';
import { changeSettings } from '../../lib/settings';
import { SECOND } from '../../lib/time';
import { showToast } from '../../lib/toast';
import { useAction } from '../../lib/useAction';
import { useLoad } from '../../lib/useLoad';
import { useNow } from '../../lib/useNow';
import { Button } from '../../ui/Button';
import { Dialog } from '../../ui/Dialog';
import { Field, TextArea, TextInput } from '../../ui/Input';
import { Notice } from '../../ui/Notice';
import { draftProblem, MAX_NAME_LENGTH, type TaskDraft } from '../task';
import { Approval, FieldGroup, ModelAndEffort, PlaceAndExpert, ThreadMode } from './RunSettings';
import { ScheduleFields } from './ScheduleFields';
import styles from './tasks.module.css';

const CLOCK_INTERVAL = 10 * SECOND;

function AutostartAdvice() {
  const { value: settings, reload } = useLoad(native.getSettings);
  const [turnOn, turningOn] = useAction(
    () => changeSettings({ autostart: true }).then(reload),
    () => showToast('没打开，可以到 设置 → 常规 里开'),
  );
  if (!settings || settings.autostart) return null;
  return (
    <Notice
      actions={
        <Button size="small" disabled={turningOn} onClick={turnOn}>
          打开
        </Button>
      }
    >
      Zelvik 开着才能按时运行（关窗口没关系，会留在后台）。建议打开开机自动启动。
    </Notice>
  );
}

export function TaskEditor({ opened }: { opened: TaskDraft }) {
  const store = useAssistantStore();
  const [held, setDraft] = useState(opened);
  const defaultCwd = useAssistant(defaultFolder);
  // A task opened before the assistant has said where it works takes that folder once it is known.
  const draft = held.cwd ? held : { ...held, cwd: defaultCwd };
  const now = useNow(CLOCK_INTERVAL);
  const change = (fields: Partial<TaskDraft>) => setDraft({ ...draft, ...fields });
  const close = () => store.openTaskEditor(null);
  const problem = draftProblem(draft, now);

  function save() {
    const refusal = draft.taskId ? store.updateTask(draft.taskId, draft) : store.createTask(draft);
    if (refusal === null) close();
  }

  return (
    <Dialog
      title={draft.taskId ? '编辑定时任务' : '新建定时任务'}
      size="large"
      onClose={close}
      className={styles.editor}
      actions={
        <>
          <p role="status" className={styles.problem}>
            {(draft.name || draft.prompt) && problem}
          </p>
          <Button onClick={close}>取消</Button>
          <Button variant="primary" disabled={problem !== null} onClick={save}>
            {draft.taskId ? '保存' : '创建'}
          </Button>
        </>
      }
    >
      <Field label="名字">
        <TextInput
          autoFocus
          maxLength={MAX_NAME_LENGTH}
          placeholder="比如：每天汇总新询盘"
          value={draft.name}
          onChange={(event) => change({ name: event.target.value })}
        />
      </Field>
      <Field label="每次要它做什么">
        <TextArea
          placeholder="写清楚做什么、结果放哪里。比如：看一下邮箱里昨天新来的询盘，按国家汇总进「询盘.xlsx」，重要的单独列出来。"
          value={draft.prompt}
          onChange={(event) => change({ prompt: event.target.value })}
        />
      </Field>
      <FieldGroup label="什么时候">
        <ScheduleFields value={draft.schedule} now={now} onChange={(schedule) => change({ schedule })} />
      </FieldGroup>
      <PlaceAndExpert draft={draft} change={change} />
      <ModelAndEffort draft={draft} change={change} />
      <ThreadMode draft={draft} change={change} />
      <Approval draft={draft} change={change} />
      <AutostartAdvice />
    </Dialog>
  );
}
