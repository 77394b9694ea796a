// @vitest-environment jsdom
import { expect, test } from 'vitest';
import { settled, startAssistant } from '../assistant/testing';
import { readOutcome } from './results';
import { siteLink } from './site';

const ID = 'abcdefghij';
const LINK = siteLink(ID);
const site_list = () => ({
  sites: [
    { id: 'zzzzzzzzzz', thread: 'other' },
    { id: ID, url: LINK, thread: 't' },
  ],
});

test.each([
  ['publish_web', { action: 'deploy' }, 'action 只能是 publish 或 unpublish。'],
  ['publish_web', { folder: ' ' }, '要给 folder：'],
  ['publish_web', { folder: 'a', public_data: '留言' }, 'public_data 要是数据集名的数组'],
  ['publish_web', { folder: 'a', public_data: ['留言', 'a/b'] }, 'public_data 里的「a/b」不能当数据集名'],
  ['web_data', { collection: '..' }, 'collection 不对'],
  ['web_data', { site: ID.toUpperCase() }, 'site 不对'],
  ['web_data', { site: `${LINK.slice(0, -1)}.evil.example/` }, 'site 不对'],
  ['web_data', {}, '这个会话还没有发布过网站。'],
  ['web_data', { site: ID }, '没读到：断网了'],
])('%s with %j fails at once', async (tool, args, text) => {
  const { agent } = await startAssistant({ site_list, site_data: () => Promise.reject('断网了') });
  expect(await agent.callTool('new', tool, args)).toEqual({
    success: false,
    text: expect.stringContaining(text),
  });
});

test("web_data reads the thread's site, or the one that a link names", async () => {
  const { agent } = await startAssistant({ site_list, site_data: (request) => request });
  const request = async (args: object) => JSON.parse((await agent.callTool('t', 'web_data', args)).text);
  expect(await request({ limit: 5 })).toEqual({ id: ID, set: null, limit: null, before: null });
  expect(await request({ collection: ' 报名 ', limit: 999 })).toMatchObject({ set: '报名', limit: 200 });
  expect(await request({ collection: 'a', site: `${siteLink('0123456789')}a.html` })).toMatchObject({
    id: '0123456789',
    limit: 50,
  });
});

test('a scheduled run cannot publish', async () => {
  const { store, agent } = await startAssistant();
  store.patchThread('t', { taskRun: { taskId: 'task', approval: 'full' } });
  const { success, text } = await agent.callTool('t', 'publish_web', { folder: 'site' });
  expect([success, readOutcome(text)]).toEqual([
    false,
    { kind: 'nothing', text: '定时运行时没有发布：要你在电脑前确认' },
  ]);
});

test('a confirmed call publishes once, however often it is confirmed', async () => {
  const upload = Promise.withResolvers();
  const { store, agent, called } = await startAssistant({ site_publish: () => upload.promise });
  const result = agent.callTool('t', 'publish_web', { folder: 'site', public_data: ['留言', '留言'] });
  await settled();
  const question = store.thread('t').asks[0]!;
  const runs = [store.publishAsk(question), store.publishAsk(question)];
  expect(store.get().publishing).toEqual([question.key]);

  upload.resolve({ url: `${LINK}%E9%A1%B5.html`, files: 2, public_sets: ['留言'] });
  await Promise.all(runs);
  await store.publishAsk(question);
  expect(store.get().publishing).toEqual([]);
  expect(called('site_publish')).toEqual([
    { thread: 't', target: '/home/user/Zelvik/site', public: ['留言'], title: null, files: null },
  ]);
  const { text } = await result;
  expect(text).toContain('.html\n共 2 个文件。访客能看到的数据：留言。把链接告诉用户');
  expect(readOutcome(text)).toEqual({ kind: 'published', link: `${LINK}%E9%A1%B5.html` });
});

test.each([
  ['t', { action: 'unpublish' }, true, { kind: 'deleted', link: LINK }],
  ['new', { action: 'unpublish' }, true, null],
  ['t', { folder: 'site' }, false, { kind: 'failed', text: '没发布成功：「a.png」没传上' }],
  [
    't',
    { folder: '//nas/site' },
    false,
    { kind: 'failed', text: '没发布成功：不读网络上的文件：//nas/site' },
  ],
])('in thread %s, %j is answered and read back', async (threadId, args, success, outcome) => {
  const site_publish = () => Promise.reject('「a.png」没传上');
  const { store, agent } = await startAssistant({ site_list, site_publish, site_delete: () => null });
  const answer = agent.callTool(threadId, 'publish_web', args);
  await settled();
  await store.publishAsk(store.thread(threadId).asks[0]!);
  const result = await answer;
  expect([result.success, readOutcome(result.text)]).toEqual([success, outcome]);
});
