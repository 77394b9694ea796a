// The editor's fields for how a task is run.
import type { ReactNode } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { chooseEffort } from '../../assistant/models';
import { APPROVAL_MODES, MODE_TEXTS, type ApprovalMode } from '../../assistant/modes';
import { effortsOf, folderName } from '../../assistant/selectors';
import { effortStops, effortTexts, modelName } from '../../lib/modelNames';
import { expertName } from '../../experts/state';
import { Checkbox, Field, Select } from '../../ui/Input';
import { Segmented } from '../../ui/Segmented';
import type { TaskDraft } from '../task';
import styles from './tasks.module.css';
import { continuedTitle, continueHint, NEW_THREAD } from './texts';

const APPROVAL_HINTS: Record<ApprovalMode, string> = {
  ask: '先问我：每做一步都要你点「允许」，没人看着时基本做不完（每次请示等 30 分钟就停下）。一般选「帮我批准」。',
  auto: '没人看着时，需要你确认的动作会等 30 分钟（会发通知），没人管就拒绝并停下。',
  full: '完全访问：它可以不经你确认就改动电脑上的任何文件。没人看着的时候尤其要小心。',
};

interface DraftProps {
  draft: TaskDraft;
  change: (fields: Partial<TaskDraft>) => void;
}

/** Several controls under one heading. */
export function FieldGroup({ label, children }: { label: string; children: ReactNode }) {
  return (
    <fieldset className={styles.group}>
      <legend>{label}</legend>
      {children}
    </fieldset>
  );
}

interface ChoiceProps {
  label: string;
  value: string;
  /** The current value is offered too, when it is not among these. */
  values: string[];
  textOf: (value: string) => string;
  onChange: (value: string) => void;
}

function Choice({ label, value, values, textOf, onChange }: ChoiceProps) {
  return (
    <Field label={label}>
      <Select value={value} onChange={(event) => onChange(event.target.value)}>
        {[...new Set([...values, value])].map((each) => (
          <option key={each} value={each}>
            {textOf(each)}
          </option>
        ))}
      </Select>
    </Field>
  );
}

export function PlaceAndExpert({ draft, change }: DraftProps) {
  const store = useAssistantStore();
  const projects = useAssistant((state) => state.projects);
  const skills = useAssistant((state) => state.skills);
  function expertText(slug: string) {
    const skill = skills.find((each) => each.slug === slug);
    return skill ? `${expertName(skill)} · ${skill.title}` : slug ? '（那位专家已经删了）' : '不用专家';
  }
  return (
    <div className={styles.pair}>
      <Choice
        label="在哪个文件夹"
        value={draft.cwd}
        values={projects}
        textOf={(folder) => folderName(store.get(), folder)}
        onChange={(cwd) => change({ cwd })}
      />
      <Choice
        label="用哪位专家的方法"
        value={draft.expert ?? ''}
        values={['', ...skills.map(({ slug }) => slug).filter((slug) => !slug.startsWith('sys-'))]}
        textOf={expertText}
        onChange={(slug) => change({ expert: slug || null })}
      />
    </div>
  );
}

export function ModelAndEffort({ draft, change }: DraftProps) {
  const store = useAssistantStore();
  const models = useAssistant((state) => state.models);
  const model = useAssistant((state) => draft.model ?? state.model);
  const effort = useAssistant((state) => draft.effort ?? state.effort);
  const efforts = useAssistant((state) => effortsOf(state, model));
  return (
    <div className={styles.pair}>
      <Choice
        label="用哪个模型"
        value={model}
        values={models}
        textOf={modelName}
        onChange={(chosen) =>
          change({ model: chosen, effort: chooseEffort(effortsOf(store.get(), chosen), effort) })
        }
      />
      <Choice
        label="推理强度"
        value={effort}
        values={effortStops(efforts, effort)}
        textOf={(id) => effortTexts(id).label}
        onChange={(chosen) => change({ effort: chosen })}
      />
      <p className={styles.side}>每次运行都用这个，跟输入框上选的无关；强度越高越仔细，也越慢。</p>
    </div>
  );
}

export function ThreadMode({ draft, change }: DraftProps) {
  const title = useAssistant((state) => continuedTitle(state, draft));
  const modes = [
    { mode: 'thread', label: '接着同一个会话', hint: continueHint(title) },
    { mode: 'new', ...NEW_THREAD },
  ] as const;
  return (
    <FieldGroup label="怎么跑">
      {modes.map(({ mode, label, hint }) => (
        <Checkbox
          key={mode}
          type="radio"
          name="task-mode"
          checked={draft.mode === mode}
          onChange={() => change({ mode })}
        >
          {label} <span className={styles.side}>{hint}</span>
        </Checkbox>
      ))}
    </FieldGroup>
  );
}

export function Approval({ draft, change }: DraftProps) {
  return (
    <FieldGroup label="它要动手时">
      <Segmented
        label="它要动手时"
        options={APPROVAL_MODES.map((value) => ({ value, label: MODE_TEXTS[value].label }))}
        value={draft.approval}
        onChange={(approval) => change({ approval })}
      />
      <p className={draft.approval === 'full' ? styles.problem : styles.side}>
        {APPROVAL_HINTS[draft.approval]}
      </p>
    </FieldGroup>
  );
}
