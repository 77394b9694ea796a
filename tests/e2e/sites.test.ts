import { expect, test } from 'vitest';
import { App } from '../harness/app.ts';
import { assistantHome, sendMessage } from '../harness/assistant.ts';
import { closing } from '../harness/cleanup.ts';
import { callTool, say, writeFile } from '../stand-ins/model/steps.ts';
import { startSitesService } from '../stand-ins/sites/server.ts';

const webPage = (heading: string) =>
  `<h1>${heading}</h1><form method="post" action="/_api/data/报名"></form>`;
const sayResult = say((turn) => `结果：${turn.results.at(-1)}`);

test('a page is published, updated under the same link, read for its data and deleted', async () => {
  const { home, server, model } = await assistantHome();
  const sites = closing(await startSitesService(server));
  home.env.ZELVIK_SITES_API = sites.url;
  model.script('做个报名页', [
    writeFile('报名/index.html', webPage('春季')),
    writeFile('报名/名单.docx', '不该上传'),
    callTool('publish_web', { folder: '报名', title: '春季报名' }),
    say('[报名页](报名/index.html) 上线了'),
  ]);
  model.script('改标题', [writeFile('报名/index.html', webPage('秋季班')), say('改好了')]);
  model.script('看看收到的数据', [callTool('web_data', { collection: '报名' }), sayResult]);
  model.script('删掉网站', [callTool('publish_web', { action: 'unpublish' }), sayResult]);
  const { page } = await App.launch(home);

  await sendMessage(page, '做个报名页');
  await page.waitForText(
    /助手想发布网页[^]*1 个文件 · \d+ B，跳过 1 个[^]*网页收到的报名\s*只有你能看，访客看不到/,
  );
  expect(sites.sites.size).toBe(0);
  await page.click('发布网页');
  await page.waitForText('上线了');
  const link = await page.evaluate(
    () => document.querySelector<HTMLAnchorElement>('main a[href^=https]')!.href,
  );
  const visit = (path = '', request?: RequestInit) => fetch(sites.visitorUrl(link) + path, request);
  const shown = async () => (await visit()).text();
  expect(await shown()).toContain('春季');
  expect((await visit('名单.docx')).status).toBe(404);

  await sendMessage(page, '改标题');
  await page.waitForText('改好了');
  await page.click('产出 2');
  await page.click('更新网站');
  await page.click('报名');
  sites.failNext('PUT /sites/:id/files/*path', { status: 507, json: { message: '空间不够了' } });
  await page.click('更新网页');
  await page.waitForText('「index.html」没传上: 空间不够了');
  expect(await shown()).toContain('春季');
  await page.click('重试发布');
  await page.waitForText('网页已更新');
  await page.click('完成');
  expect(await shown()).toContain('秋季班');

  await visit('_api/data/报名', { method: 'POST', body: new URLSearchParams({ 姓名: '小周' }) });
  expect(await (await visit('_api/data/报名?count')).json()).toEqual({ count: 1 });
  await sendMessage(page, '看看收到的数据');
  await page.waitForText('"姓名":"小周"');

  await sendMessage(page, '删掉网站');
  await page.click('删除网站');
  await page.waitForText('网站已删除 · ');
  await page.waitForNoText('更新网站');
  expect((await visit()).status).toBe(404);
});
