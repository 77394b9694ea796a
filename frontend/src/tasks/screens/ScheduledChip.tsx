import { Clock } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import type { ScheduledPrompt } from '../../assistant/scheduledPrompt';
import { Chip } from '../../ui/Badge';

/** Heads the message of a scheduled run, and opens its task while one of that name exists. */
export function ScheduledChip({ name, stamp }: ScheduledPrompt) {
  const store = useAssistantStore();
  const taskId = useAssistant((state) => state.tasks.find((task) => task.name === name)?.id);
  const text = `定时任务「${name}」· ${stamp}`;
  return (
    <Chip
      wide
      icon={Clock}
      title={text}
      onClick={taskId === undefined ? undefined : () => store.openTaskDetail(taskId)}
    >
      {text}
    </Chip>
  );
}
