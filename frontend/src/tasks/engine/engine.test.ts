// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { READY_STATUS, settled, startAssistant } from '../../assistant/testing';
import { HOUR, MINUTE } from '../../lib/time';
import { toastStore } from '../../lib/toast';
import { draftFromTask } from '../drafts';
import { readTaskFile, storedTaskFile } from '../taskFile';

const at = (time: string, day = 5) => new Date(`2027-01-${day} ${time}`).getTime();
const pass = (duration: number) => vi.advanceTimersByTimeAsync(duration);

const MORNING = {
  id: 'morning',
  name: '早报',
  prompt: '汇总询盘',
  cwd: '/work',
  schedule: { type: 'daily', time: '09:00' },
};

beforeEach(() => void vi.useFakeTimers({ now: at('08:00') }));
afterEach(() => void vi.useRealTimers());

/** The assistant over a task file that outlives it, so that a test can restart the program. */
async function startWith(disk: { file: object }, ...[commands, replies]: Parameters<typeof startAssistant>) {
  const assistant = await startAssistant(
    {
      assistant_tasks_load: () => disk.file,
      assistant_tasks_save: ({ data }) => void (disk.file = JSON.parse(JSON.stringify(data))),
      ...commands,
    },
    replies,
  );
  return {
    ...assistant,
    task: (index = 0) => assistant.store.get().tasks[index]!,
    /** No timer fires while the computer sleeps. */
    async sleepUntil(moment: number) {
      vi.setSystemTime(moment);
      assistant.shell.deliver('assistant://tick');
      await settled();
    },
  };
}

const withTasks = (...tasks: object[]) => startWith({ file: { tasks } });

describe('when a task fires', () => {
  test('on time, with the computer woken and kept awake, and the next time in the same thread', async () => {
    const { store, agent, called, task } = await withTasks({ ...MORNING, approval: 'full' });
    expect(called('assistant_wake_at')).toEqual([{ at: at('08:58:30') / 1000 }]);
    await pass(HOUR - 1);
    expect([agent.sent('turn/start'), called('assistant_keep_awake')]).toEqual([[], [{ on: true }]]);
    await pass(1);
    expect(agent.sent('turn/start')).toMatchObject([
      {
        cwd: '/work',
        sandboxPolicy: { type: 'dangerFullAccess' },
        input: [{ text: expect.stringMatching(/^⏰ 定时任务「早报」1月5日 09:00\n（.*）\n\n汇总询盘$/) }],
      },
    ]);

    agent.notify('item/completed', {
      threadId: 't1',
      item: { type: 'agentMessage', id: 'a', text: '# 共 3 条' },
    });
    agent.completeTurn('t1');
    await settled();
    expect(called('assistant_notify')).toEqual([{ title: '定时任务做完了', body: '「早报」：共 3 条' }]);
    expect(called('assistant_keep_awake').at(-1)).toEqual({ on: false });
    expect(task().runs).toMatchObject([{ trigger: 'schedule', status: 'done', seen: false }]);

    store.openTaskResult('morning');
    expect([store.get().activeId, task().runs[0]?.seen]).toEqual(['t1', undefined]);
    await pass(24 * HOUR);
    expect(agent.sent('turn/start').map(({ threadId }) => threadId)).toEqual(['t1', 't1']);
  });

  test.each([
    [at('10:00'), 'running', '补跑 1月5日 09:00 那次', at('09:00', 6)],
    [at('21:01'), 'skipped', '1月5日 09:00 那次错过太久了（电脑关着或睡着），没有补', at('09:00', 6)],
    [
      at('08:00', 7),
      'skipped',
      '错过了 2 次（最近一次是 1月6日 09:00，电脑关着或睡着），隔得太久，没有补',
      at('09:00', 7),
    ],
    [at('09:30', 30), 'running', '补跑 1月30日 09:00 那次', at('09:00', 31)],
  ])('at most once after a sleep (%#)', async (wakeAt, status, note, nextRunAt) => {
    const { task, sleepUntil } = await withTasks(MORNING);
    await sleepUntil(wakeAt);
    expect(task()).toMatchObject({ nextRunAt, runs: [{ trigger: 'catchup', status, note }] });
  });

  test('not again after a crash in the middle of its run', async () => {
    const disk = { file: { tasks: [{ ...MORNING, nextRunAt: at('07:00') }] } };
    const atCrash = { file: {} };
    const crash = () => new Promise(() => (atCrash.file = disk.file));
    (await startWith(disk, {}, { 'thread/start': crash })).close();

    const { agent, task } = await startWith(atCrash);
    expect(agent.sent('thread/start')).toEqual([]);
    expect(task().runs).toMatchObject([{ status: 'stopped' }]);
  });

  test('only after its busy thread has been quiet for a while', async () => {
    const { store, agent, task } = await withTasks({ ...MORNING, threadId: 't1' });
    await store.send('正聊着');
    await pass(HOUR + MINUTE);
    expect(store.runTaskNow('morning', true)).toBe('那个会话正在忙，等它做完再试');
    agent.completeTurn('t1');
    await pass(MINUTE);
    expect(task().runs).toEqual([]);
    await pass(2 * MINUTE);
    expect(task().runs).toMatchObject([
      { status: 'running', note: '原定 1月5日 09:00，等那个会话空下来才开始' },
    ]);
  });

  test('never for a time that passed while the master switch was off', async () => {
    const once = { ...MORNING, id: 'once', schedule: { type: 'once', at: at('09:00') } };
    const { store, agent, task, sleepUntil } = await withTasks(MORNING, once);
    store.setTasksOn(false);
    await sleepUntil(at('09:30'));
    store.setTasksOn(true);
    await pass(MINUTE);
    expect(agent.sent('turn/start')).toEqual([]);
    expect(task(1)).toMatchObject({ enabled: false, runs: [{ status: 'skipped' }] });

    expect(store.toggleTask('once', true)).toBe('按现在的设置不会再运行了，改一下时间');
    store.updateTask('once', { ...draftFromTask(task(1)), schedule: { type: 'once', at: at('12:00') } });
    expect(task(1)).toMatchObject({ enabled: true, nextRunAt: at('12:00') });
  });
});

describe('a run', () => {
  async function running(fields: object = {}) {
    const assistant = await withTasks({ ...MORNING, ...fields });
    assistant.store.runTaskNow('morning');
    await settled();
    return assistant;
  }

  test('whose question nobody answers declines it after 30 minutes and stops', async () => {
    const { agent, called, task } = await running();
    const answer = agent.ask('item/commandExecution/requestApproval', { threadId: 't1' });
    await pass(29 * MINUTE);
    expect(task().runs[0]?.status).toBe('waiting');
    await pass(MINUTE);
    expect((await answer).result).toEqual({ decision: 'decline' });
    expect(agent.sent('turn/interrupt')).toHaveLength(1);
    expect((await agent.ask('item/permissions/requestApproval', { threadId: 't1' })).result).toEqual({
      permissions: {},
      scope: 'turn',
    });

    agent.completeTurn('t1', { status: 'interrupted' });
    expect(task().runs).toMatchObject([
      { status: 'timeout', note: expect.stringContaining('30 分钟没人确认') },
    ]);
    expect(called('assistant_notify')).toMatchObject([
      { title: '定时任务在等你确认' },
      { title: '定时任务停下了' },
    ]);
  });

  test('that goes on for two hours ends, even if the agent ignores the interrupt', async () => {
    const { store, task } = await running();
    await pass(2 * HOUR + 3 * MINUTE);
    expect(task().runs).toMatchObject([
      { status: 'skipped', note: '上一次还没做完，这次跳过' },
      { status: 'timeout' },
    ]);
    expect(store.thread('t1').taskRun).toBeNull();
  });

  test('fails when the agent dies, and the next one starts the agent again', async () => {
    const { shell, task } = await running();
    shell.deliver('assistant://exit', 1);
    await pass(HOUR);
    expect(task().runs).toMatchObject([{ status: 'running' }, { status: 'failed', note: '助手进程退出了' }]);
  });

  test('outlives settings that leave the agent without a key, which stop it afterwards', async () => {
    const { store, agent, shell, task } = await running();
    shell.commands.assistant_status = () => ({ ...READY_STATUS, has_key: false, managed: false });
    await store.saveConfig({
      base_url: 'https://other.example',
      api_key: '',
      model: '',
      cwd: '',
      projects: [],
    });
    expect(task().runs).toMatchObject([{ status: 'running' }]);
    agent.completeTurn('t1');
    await settled();
    expect([task().runs, store.get().phase]).toMatchObject([[{ status: 'done' }], 'setup']);
  });

  test('whose thread has gone takes a new one, which is given the expert once', async () => {
    const { store, agent, task } = await withTasks({
      ...MORNING,
      threadId: 'old',
      expert: 'e',
      skillSent: 'old|e',
    });
    store.patch({ skills: [{ slug: 'e', path: '/skills/e' } as never] });
    agent.replies['thread/resume'] = () => Promise.reject('no rollout found for thread id old');
    for (const _run of [1, 2]) {
      store.runTaskNow('morning');
      await settled();
      agent.completeTurn('t1');
    }
    expect(task()).toMatchObject({
      threadId: 't1',
      runs: [{ note: null }, { note: expect.stringContaining('找不到了') }],
    });
    expect(agent.sent('turn/start').map(({ input }) => input.at(-1)?.type)).toEqual(['skill', 'text']);
  });

  test('is tried again when the agent restarts before anything was sent', async () => {
    const { store, agent, task } = await withTasks(MORNING);
    const start = agent.replies['thread/start'];
    agent.replies['thread/start'] = () => new Promise(() => {});
    store.runTaskNow('morning');
    await settled();
    agent.replies['thread/start'] = start;
    await store.connect();
    await settled();
    expect(task().runs).toMatchObject([{ status: 'running', turnId: 'turn1' }]);
  });

  test('ends with a sign-out, and that is saved', async () => {
    const { close, called } = await running();
    close();
    await settled();
    expect(called('assistant_tasks_save').at(-1)).toMatchObject({
      data: { tasks: [{ runs: [{ status: 'stopped', note: '退出登录了，这次没做完' }] }] },
    });
    expect(called('assistant_wake_at').at(-1)).toEqual({ at: null });
  });
});

describe('the task file', () => {
  test('is not saved over until it has been read', async () => {
    const load = vi
      .fn()
      .mockRejectedValueOnce('拒绝访问')
      .mockResolvedValue({ tasks: [MORNING] });
    const { store, called } = await startWith({ file: {} }, { assistant_tasks_load: load });
    expect(toastStore.get()).toBe('定时任务没读出来：拒绝访问');
    expect(store.setTasksOn(false)).toBe('定时任务清单还没读出来，过一会儿再试');
    expect(called('assistant_tasks_save')).toEqual([]);
    await pass(MINUTE);
    expect(store.get().tasks).toHaveLength(1);
  });

  test('loses only what cannot be understood', () => {
    const damaged = { ...MORNING, approval: 7, runs: [{ id: 'r', status: 'odd' }, {}] };
    const { tasks } = readTaskFile({ tasks: [null, { ...MORNING, schedule: { type: 'weekly' } }, damaged] });
    expect(tasks).toMatchObject([
      { approval: 'auto', schedule: { times: ['09:00'] }, runs: [{ status: 'failed' }] },
    ]);
  });

  test('keeps the newest 500 cards, whatever the order of its keys', () => {
    const dated = Array.from({ length: 499 }, (_, age) => [`a${age}`, { state: 'done', at: 1000 - age }]);
    const cards = {
      ...Object.fromEntries(dated),
      older: { state: 'done' },
      old: { state: 'dismissed', at: 1 },
    };
    const kept = Object.keys(storedTaskFile(readTaskFile({ cards })).cards);
    expect([kept.length, kept.includes('a0'), kept.includes('older')]).toEqual([500, true, false]);
  });
});
