import { Suspense } from 'react';
import { useAssistant } from '../../assistant/context';
import { lazyNamed } from '../../lib/lazy';
import { findTask } from '../state';

const TaskDetail = lazyNamed(() => import('./TaskDetail'), 'TaskDetail');
const TaskEditor = lazyNamed(() => import('./TaskEditor'), 'TaskEditor');

/** The editor takes the detail's place, and gives it back when it closes. */
export function TaskDialogs() {
  const draft = useAssistant((state) => state.taskEditor);
  const task = useAssistant((state) => findTask(state, state.taskDetail));
  return (
    <Suspense>
      {draft ? (
        <TaskEditor key={draft.callId ?? draft.taskId} opened={draft} />
      ) : (
        task && <TaskDetail key={task.id} task={task} />
      )}
    </Suspense>
  );
}
