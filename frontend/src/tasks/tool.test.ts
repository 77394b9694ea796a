// @vitest-environment jsdom
import { expect, test } from 'vitest';
import { settled, startAssistant } from '../assistant/testing';
import { draftFromTask } from './drafts';

const CREATE = {
  action: 'create',
  name: '早报',
  prompt: '汇总',
  schedule: { type: 'daily', time: '22:00和10:00' },
};
const EXISTING = {
  id: 'x',
  name: '周报',
  prompt: '写周报',
  cwd: '/work',
  mode: 'new',
  schedule: CREATE.schedule,
};

async function withTask(cards: object = {}) {
  const tasks = [{ ...EXISTING, schedule: { type: 'daily', times: ['18:00'] } }];
  const assistant = await startAssistant({ assistant_tasks_load: () => ({ tasks, cards }) });
  return {
    ...assistant,
    call: (args: object) => assistant.agent.callTool('chat', 'schedule_task', args, 'call'),
  };
}

test.each([
  [{ action: 'pause' }, 'action 只能是 create / update / delete / list。'],
  [{ action: 'delete', task_id: 'y' }, 'task_id 不对，先用 action=list 查一下现有任务。'],
  [{ ...CREATE, prompt: ' ' }, '参数有问题：写一下每次要它做什么'],
  [{ ...CREATE, schedule: 'daily' }, '参数有问题：schedule.type 只能是'],
  [{ ...CREATE, schedule: { type: 'daily', times: ['9点'] } }, '参数有问题：schedule.times 要是'],
  [{ ...CREATE, schedule: { type: 'weekly', days: ['Mon'] } }, '参数有问题：weekly 要给 schedule.days'],
  [
    { ...CREATE, schedule: { type: 'hourly', interval_hours: 0.4 } },
    '参数有问题：hourly 要给 interval_hours',
  ],
  [{ ...CREATE, schedule: { type: 'once', at: '明天' } }, '参数有问题：once 要给 schedule.at'],
  [{ ...CREATE, schedule: { type: 'once', at: '2001-1-1 9:00' } }, '参数有问题：schedule.at 已经过去了'],
])('%j fails and shows no card', async (args, text) => {
  const { store, call } = await withTask();
  expect(await call(args)).toEqual({ success: false, text: expect.stringContaining(text) });
  expect(store.get().taskCards).toEqual({});
});

test('a task exists only once the user has confirmed it, and only once', async () => {
  const { store, agent, call } = await withTask();
  const item = { id: 'item', tool: 'schedule_task', arguments: CREATE, status: 'inProgress' } as const;
  agent.notify('item/started', { threadId: 'chat', item: { type: 'dynamicToolCall', ...item } });
  expect((await call(CREATE)).text).toContain('「早报」，每天 10:00、22:00。');
  expect(store.get().tasks).toHaveLength(1);

  store.confirmCard('item');
  store.confirmCard('call');
  expect(store.get().tasks.slice(1)).toMatchObject([
    { threadId: 'chat', source: 'chat', sourceCall: 'call' },
  ]);
  expect(store.loggedCard('item')).toMatchObject({ state: 'done', name: '早报' });
});

test('a change is laid over the task as it is at the time of confirming', async () => {
  const { store, call } = await withTask();
  await call({ action: 'update', task_id: 'x', prompt: '写月报' });
  store.updateTask('x', { ...draftFromTask(store.get().tasks[0]!), name: '改过名' });
  store.confirmCard('call');
  expect(store.get().tasks).toMatchObject([
    { name: '改过名', prompt: '写月报', mode: 'new', cwd: '/work', schedule: { times: ['18:00'] } },
  ]);
});

test('a scheduled run cannot schedule, and is not asked to choose', async () => {
  const { store, agent } = await withTask();
  store.runTaskNow('x');
  await settled();
  expect((await agent.callTool('t1', 'schedule_task', CREATE)).text).toBe(
    '定时任务运行的时候不能再建或改定时任务。',
  );
  const questions = [{ question: '哪个', options: ['甲', '乙'] }];
  expect((await agent.callTool('t1', 'ask_user', { questions })).text).toContain('没人在电脑前回答');
});

test('the cards of an earlier run of the program come back as they were left', async () => {
  const { store } = await withTask({ refused: { state: 'dismissed' } });
  const calls = { refused: CREATE, open: CREATE, moot: { action: 'delete', task_id: 'gone' } };
  for (const [callId, args] of Object.entries(calls)) store.restoreCard(callId, 'chat', args);
  expect(Object.values(store.get().taskCards).map(({ state }) => state)).toEqual([
    'dismissed',
    'pending',
    'dismissed',
  ]);
});
