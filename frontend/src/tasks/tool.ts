// The tool `schedule_task`: the model lists the tasks, or proposes a change on a card.
import type { Core } from '../assistant/core';
import { APPROVAL_MODES } from '../assistant/modes';
import { cardKeys } from '../assistant/tools/cardKeys';
import {
  toolFailure,
  toolSuccess,
  type ModelTool,
  type ToolCall,
  type ToolResult,
} from '../assistant/tools/tool';
import { oneOf } from '../lib/json';
import { putCard } from './cards';
import { proposedDraft } from './proposal';
import { DAYS, HOURS_PER_DAY, SCHEDULE_TYPES } from './schedule';
import { describeSchedule } from './scheduleTexts';
import { CARD_ACTIONS, findTask, type TaskCard } from './state';
import { MAX_TASKS, TASK_MODES, type Task } from './task';

const SCHEDULE_TASK = 'schedule_task';

const listed = ({ id, name, schedule, enabled, mode, nextRunAt, prompt, cwd, expert }: Task) => ({
  id,
  name,
  schedule: describeSchedule(schedule),
  enabled,
  mode,
  next_run:
    enabled && nextRunAt !== null ? new Date(nextRunAt).toLocaleString('zh-CN', { hourCycle: 'h23' }) : null,
  prompt,
  folder: cwd,
  expert,
});

function propose(core: Core, call: ToolCall, action: TaskCard['action'], task?: Task): ToolResult {
  const { callId, threadId, args } = call;
  const proposal = { callId, threadId, args, taskId: task?.id ?? null };
  const showCard = (fields: Pick<TaskCard, 'draft' | 'name'>) =>
    putCard(core, cardKeys(core, SCHEDULE_TASK, call, core.get().taskCards), {
      ...proposal,
      ...fields,
      action,
      state: 'pending',
    });

  if (task && action === 'delete') {
    showCard({ draft: null, name: task.name });
    return toolSuccess(
      `已经给用户看了「删除定时任务『${task.name}』」的确认卡片，用户确认后才会删。请告诉用户在卡片上确认。`,
    );
  }
  const draft = proposedDraft(core.get(), proposal);
  if (typeof draft === 'string') return toolFailure(draft);
  showCard({ draft, name: draft.name });
  const when = describeSchedule(draft.schedule);
  return toolSuccess(
    task
      ? `已经给用户看了修改后的卡片（${when}），用户点「按这个改」后才生效。请告诉用户在卡片上确认，不要说已经改好了。`
      : `已经给用户看了一张定时任务卡片：「${draft.name}」，${when}。用户点「创建」后才会生效——请告诉用户在卡片上确认，不要说已经建好了。`,
  );
}

function call(core: Core, toolCall: ToolCall): ToolResult {
  const { args, unattended } = toolCall;
  const { tasks, tasksReady } = core.get();
  if (!tasksReady) return toolFailure('定时任务清单还没读出来，请告诉用户稍后再试。');
  if (unattended) return toolFailure('定时任务运行的时候不能再建或改定时任务。');
  if (args.action === 'list') return toolSuccess(JSON.stringify({ tasks: tasks.map(listed) }));

  const action = oneOf(CARD_ACTIONS, args.action);
  if (!action) return toolFailure('action 只能是 create / update / delete / list。');
  if (action === 'create') {
    if (tasks.length < MAX_TASKS) return propose(core, toolCall, action);
    return toolFailure(`用户已经有 ${MAX_TASKS} 个定时任务了（上限），请先让用户删掉一些。`);
  }
  const task = findTask(core.get(), args.task_id);
  return task
    ? propose(core, toolCall, action, task)
    : toolFailure('task_id 不对，先用 action=list 查一下现有任务。');
}

export const scheduleTaskTool: ModelTool = {
  name: SCHEDULE_TASK,
  description:
    '管理用户在 Zelvik 里的定时任务（到点自动让你做一件事）。用户说「每天/每周/每隔几小时/明天几点帮我做某事」、或者要查看、修改、删除定时任务时用它。create / update / delete 不会立刻生效：界面上会给用户一张确认卡片，用户点了确认才算数——所以调用之后只说「请在卡片上确认」，不要说已经建好了。list 返回现有任务。prompt 写成到点时你要执行的完整指令，要能脱离当前对话单独看懂（写清楚做什么、结果放哪）。同一件事一天要做几次（比如每天 10:00 和 22:00），只建一个任务、在 schedule.times 里写几个时间，不要拆成几个任务。默认 mode=thread：以后每次都接着这个会话做，能接上之前的结果；用户明确要每次新开一个会话才用 new。',
  inputSchema: {
    type: 'object',
    required: ['action'],
    properties: {
      action: { type: 'string', enum: [...CARD_ACTIONS, 'list'] },
      task_id: { type: 'string', description: 'update / delete 时必填：list 返回的 id' },
      name: { type: 'string', description: '简短的中文名字，12 个字以内' },
      prompt: { type: 'string', description: '每次运行时你要做的事，完整、能单独看懂' },
      schedule: {
        type: 'object',
        description: '什么时候跑（本机时间）',
        required: ['type'],
        properties: {
          type: { type: 'string', enum: SCHEDULE_TYPES },
          times: {
            type: 'array',
            items: { type: 'string' },
            description:
              'daily / weekdays / weekly：几点跑，24 小时制 HH:MM；一天跑几次就写几个，比如 ["10:00","22:00"]（最多 8 个，相隔至少 1 小时）',
          },
          days: {
            type: 'array',
            items: { type: 'string', enum: DAYS },
            description: 'weekly 必填；hourly 可选（只在这几天跑）',
          },
          interval_hours: {
            type: 'integer',
            minimum: 1,
            maximum: HOURS_PER_DAY,
            description: 'hourly：每隔几小时（整点）',
          },
          at: { type: 'string', description: 'once：本机时间 YYYY-MM-DD HH:MM' },
        },
      },
      mode: {
        type: 'string',
        enum: TASK_MODES,
        description: 'thread（默认）：以后接着这个会话跑；new：每次新开一个会话',
      },
      approval: {
        type: 'string',
        enum: APPROVAL_MODES,
        description: '默认 auto（帮我批准）；full 是完全访问，慎用',
      },
      expert: { type: 'string', description: '可选：用哪位专家的方法（专家的 slug）' },
    },
  },
  call,
};
