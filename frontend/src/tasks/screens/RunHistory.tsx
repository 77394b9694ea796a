import { baseName } from '../../lib/paths';
import { Badge, Dot } from '../../ui/Badge';
import { Spinner } from '../../ui/Progress';
import { dayAndTime } from '../../lib/time';
import { nextRunText } from '../scheduleTexts';
import { RUN_LABELS } from '../standing';
import { isActive, isUnseen, type Run, type Task } from '../task';
import styles from './tasks.module.css';

const NAMED_OUTPUTS = 2;
const TRIGGER_MARKS = { schedule: '', manual: ' · 手动', catchup: ' · 补跑' };
const TONES = {
  running: 'accent',
  waiting: 'attention',
  done: 'good',
  failed: 'danger',
  timeout: 'attention',
  stopped: 'neutral',
  skipped: 'neutral',
} as const;

function outputsText({ outputs }: Run): string {
  const names = outputs.slice(0, NAMED_OUTPUTS).map(baseName).join('、');
  return `产出：${names}${outputs.length > NAMED_OUTPUTS ? ` 等 ${outputs.length} 个` : ''}`;
}

export function RunHistory({ task, onOpen }: { task: Task; onOpen: (threadId: string, run: Run) => void }) {
  const first = task.enabled && task.nextRunAt !== null ? `，第一次在 ${nextRunText(task.nextRunAt)}` : '';
  return (
    <section className={styles.history}>
      <h3>最近运行</h3>
      {task.runs.length === 0 && <p className={styles.side}>还没运行过{first}</p>}
      {task.runs.map((run) => (
        <button
          key={run.id}
          type="button"
          className={styles.run}
          disabled={run.threadId === null}
          onClick={() => run.threadId && onOpen(run.threadId, run)}
        >
          <span className={styles.line}>
            {isUnseen(run) && <Dot label="这次的结果你还没看" />}
            {dayAndTime(run.at) + TRIGGER_MARKS[run.trigger]}
            <Badge tone={TONES[run.status]}>{RUN_LABELS[run.status]}</Badge>
            {isActive(run) && <Spinner />}
          </span>
          {run.note && <span className={styles.side}>{run.note}</span>}
          {run.outputs.length > 0 && <span className={styles.side}>{outputsText(run)}</span>}
        </button>
      ))}
    </section>
  );
}
