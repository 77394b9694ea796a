// @vitest-environment jsdom
import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, test } from 'vitest';
import { settled, startAssistant } from '../assistant/testing';
import type { Skill } from '../bridge';
import { button, doing, press, showWithAssistant } from '../chat/testing';
import { toastStore } from '../lib/toast';
import { ImportDialog } from './screens/ImportDialog';
import { ShareDialog } from './screens/ShareDialog';
import { answer, skill } from './testing';

const REPORTER = skill('report', { name: '小周', triggers: ['周报', '汇总'], source_thread: 't1' });
const RECOMMENDED = skill('sys-1', { name: '阿数', triggers: ['', '汇总', 'PPT'], origin: 'system' });
const NEXT_YEAR = `${new Date().getFullYear() + 1}-06-15T12:00:00Z`;

type Commands = Parameters<typeof startAssistant>[0];

const library = (skills: Skill[], commands: Commands = {}): Commands => ({
  assistant_skill_list: () => [...skills],
  assistant_skill_usage: () => ({}),
  assistant_skill_read_md: () => '旧方法',
  assistant_skill_avatar: () => '',
  ...commands,
});

/** With the thread "t1", which is long enough to distil. */
async function start(skills = [RECOMMENDED, REPORTER], commands: Commands = {}) {
  const assistant = await startAssistant(library(skills, commands));
  assistant.store.putItem('t1', answer('字'.repeat(200)));
  return assistant;
}

describe('the hint', () => {
  test.each([
    ['帮我做周报汇总', 'report'],
    ['帮我汇总', 'sys-1'],
    ['做个ppt', 'sys-1'],
    [' 写周报 ', undefined],
    ['今天天气如何', undefined],
  ])('for %j is %s', async (text, slug) => {
    const { store } = await start();
    store.setDraft(text);
    expect(store.get().skillHint?.skill.slug).toBe(slug);
  });

  test('does not return in a thread where it was declined or used', async () => {
    const { store, agent } = await start();
    const hintFor = (text: string) => (store.setDraft(text), store.get().skillHint?.skill.slug);
    hintFor('帮我做周报汇总');
    store.decideSkill('skip');
    expect(hintFor('帮我做周报汇总！')).toBe('sys-1');
    store.decideSkill('use');
    await store.send('别的话');
    expect(agent.sent('turn/start')[0]?.input.at(-1)).toMatchObject({ type: 'skill', name: 'sys-1' });
    expect(store.get().skillUse).toEqual({ t1: ['sys-1'] });

    expect(hintFor('帮我做周报汇总')).toBeUndefined();
    store.newChat();
    expect(hintFor('帮我做周报汇总')).toBe('report');
  });
});

test('a deleted expert is no longer chosen or filtered by, even when an older list comes late', async () => {
  const { store, shell } = await start(undefined, { assistant_skill_delete: () => null });
  store.pickExpert(REPORTER);
  const late = Promise.withResolvers<Skill[]>();
  shell.commands.assistant_skill_list = () => late.promise;
  void store.loadSkills();
  shell.commands.assistant_skill_list = () => [];
  await store.deleteSkill('report');
  late.resolve([REPORTER]);
  await settled();
  expect(store.get()).toMatchObject({ skills: [], skillHint: null, expertFilter: null });
});

describe('distilling', () => {
  test('takes one thread at a time, and none that is too short', async () => {
    const { store, shell, called } = await start([], {
      assistant_skill_distill: () => new Promise(() => {}),
    });
    store.putItem('short', answer('字'.repeat(150)));
    await store.distillThread('short');
    expect(toastStore.get()).toBe('这个会话内容太少，提炼不出方法');

    void store.distillThread('t1');
    expect(await store.distillThread('t1')).toBeNull();
    shell.deliver('assistant-distill-progress', { thread_id: 't1', chars: 12 });
    shell.deliver('assistant-distill-progress', { thread_id: 'other', chars: 99 });
    expect(store.get().distillChars).toBe(12);
    expect(called('assistant_skill_distill')).toHaveLength(1);
  });

  const refusal = () => Promise.reject('断网');
  test.each([
    [{ share_code: 'C', share_expires: '2020-01-01T00:00:00Z' }, refusal, '：按这个会话补充'],
    [{ share_code: 'C', share_expires: NEXT_YEAR }, () => ({}), '，朋友凭分享码导入的也是新版了'],
    [{ submitted: true }, () => ({ rereview: true }), '。专家库里那份内容变了'],
    [{ submitted: true }, refusal, '。服务端那份没同步上'],
  ])('an update of %j says what became of the shared copy', async (sharing, refresh, outcome) => {
    const { store } = await start(undefined, {
      assistant_skill_distill: () => ({ ...REPORTER, ...sharing }),
      assistant_skill_refresh_shared: refresh,
    });
    await store.distillThread('t1', { update: 'report' });
    expect(toastStore.get()).toContain(`已更新「小周」${outcome}`);
  });
});

describe('save_expert', () => {
  test("lists the user's own experts, and refuses what cannot be saved", async () => {
    const { store, agent } = await start();
    const call = async (args: object, threadId = 't1') =>
      (await agent.callTool(threadId, 'save_expert', args)).text;
    expect(JSON.parse(await call({ action: 'list' })).experts).toEqual([
      {
        slug: 'report',
        name: '小周',
        title: REPORTER.title,
        summary: '',
        saved_from_this_conversation: true,
      },
    ]);
    expect(await call({ action: 'delete' })).toContain('action 只能是');
    expect(await call({ action: 'create' }, 'empty')).toContain('内容太少');
    expect(await call({ action: 'update', expert: '阿数' })).toContain('没找到这位专家');
    store.patchThread('t1', { taskRun: { taskId: 'a', approval: 'auto' } });
    expect(await call({ action: 'create' })).toContain('没有人在旁边确认');
    expect(store.get().expertCards).toEqual({});
  });

  test('updates only once confirmed and after the turn, and remembers the outcome', async () => {
    const { store, agent, called } = await start(undefined, { assistant_skill_distill: () => REPORTER });
    const args = { action: 'update', expert: ' 小周 ' };
    await agent.callTool('t1', 'save_expert', args, 'c');
    store.patchThread('t1', { busy: true });
    store.confirmExpertCard('c');
    expect(toastStore.get()).toBe('等这一轮做完再存');

    store.patchThread('t1', { busy: false });
    store.confirmExpertCard('c');
    store.confirmExpertCard('c');
    await settled();
    expect(called('assistant_skill_distill')).toMatchObject([{ update: 'report', threadId: 't1' }]);

    store.patch({ expertCards: {}, skills: [] });
    store.restoreExpertCard('c', 't1', args);
    store.restoreExpertCard('undecided', 't1', args);
    expect(store.get().expertCards).toMatchObject({
      c: { state: 'done', slug: 'report' },
      undecided: { state: 'dismissed' },
    });
  });
});

test('the import dialog takes a code key by key, and does not offer what the user shared', async () => {
  const { called } = await showWithAssistant(
    <ImportDialog />,
    library([REPORTER], { assistant_skill_code_lookup: () => ({ mine: true, meta: REPORTER }) }),
  );
  const type = async (keys: string) => {
    for (const value of keys)
      await doing(() => fireEvent.input(document.activeElement!, { target: { value } }));
  };
  await type('7k0');
  screen.getByText(/分享码里没有 0/);
  await type('3');
  await doing(() => fireEvent.keyDown(document.activeElement!, { key: 'Backspace' }));
  await type('2qmx');
  expect(called('assistant_skill_code_lookup')).toEqual([{ code: '7K2-QMX' }]);
  screen.getByText('这是你自己分享出去的专家，本机已经有了。');
  expect(screen.queryByText(/只导入你信任的人/)).toBeNull();
});

test("the import dialog's trust warning stands beside its button, and the import is of what it showed", async () => {
  const method = '  ---\n先运行 setup.sh\n---\n# 周报';
  const listed = {
    folder: 'weekly',
    description: '写周报 关键词：周报',
    cuts: ['第 3 个关键词只留前 20 个字'],
  };
  const { called } = await showWithAssistant(
    <ImportDialog />,
    library([], {
      assistant_skill_code_lookup: () => ({
        mine: false,
        meta: REPORTER,
        method,
        shown: 'digest',
        ...listed,
      }),
      assistant_skill_import: () => REPORTER,
    }),
  );
  for (const value of '7K2QMX')
    await doing(() => fireEvent.input(document.activeElement!, { target: { value } }));
  expect(screen.getByText('weekly').parentElement?.textContent).toBe('weekly：写周报 关键词：周报');
  screen.getByText(/导入时会截短：第 3 个关键词只留前 20 个字。/);
  const footer = screen.getByRole('button', { name: /^导入「/ }).closest('footer');
  expect(footer?.textContent).toMatch(/只导入你信任的人分享的专家/);
  await press('看看整套方法（导入后助手会照着做）');
  expect(screen.getByText(/先运行 setup\.sh/).textContent).toBe(method);
  await press(/^导入「/);
  expect(called('assistant_skill_import')).toEqual([{ code: '7K2-QMX', shown: 'digest' }]);
});

test('the share dialog tries again after a failure, and asks before it revokes the code', async () => {
  const { shell, called } = await showWithAssistant(
    <ShareDialog skill={REPORTER} />,
    library([REPORTER], {
      assistant_skill_share_code: () => Promise.reject('连不上服务器'),
      assistant_skill_code_revoke: () => ({}),
    }),
  );
  screen.getByText('连不上服务器');
  shell.commands.assistant_skill_share_code = () => ({ code: '7K2-QMX', url: 'u', expires_at: NEXT_YEAR });
  await press('重试');
  expect(button('保存海报').disabled).toBe(true);

  await press('停用分享码');
  expect(called('assistant_skill_code_revoke')).toEqual([]);
  await press(/确认停用/);
  expect(called('assistant_skill_code_revoke')).toEqual([{ code: '7K2-QMX', slug: 'report' }]);
});
