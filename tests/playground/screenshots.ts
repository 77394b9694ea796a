// What scripts/run --screenshots saves: the program, signed in and connected, in a few of its screens.
import { resolve } from 'node:path';
import { App } from '../harness/app.ts';
import { assistantHome, sendMessage } from '../harness/assistant.ts';
import { cleanupScope, closing } from '../harness/cleanup.ts';
import { fetchThrough } from '../harness/network.ts';
import { waitUntil } from '../harness/wait.ts';
import { installCore } from '../stand-ins/core/install.ts';
import { startSignInSite } from '../stand-ins/engine/sign-in-site.ts';
import { startInternet } from '../stand-ins/internet/server.ts';
import { scriptDemo } from '../stand-ins/model/demo.ts';
import { setUpExperts } from './experts.ts';

const folder = resolve(process.argv[2] ?? 'docs/screenshots');
const [width, height] = (process.argv[3] ?? '1120x760').split('x').map(Number) as [number, number];

const cleanUp = cleanupScope();
const { home, server, model } = await assistantHome({ settings: { auto_connect: true } });
scriptDemo(model, closing(await startSignInSite()).url);
installCore(home);
const sharedCode = setUpExperts(server);
await startInternet(home);
const { page } = await App.launch(home);
await page.resize(width, height);

async function save(name: string) {
  await page.screenshot(resolve(folder, `${name}.png`));
  console.log(`Saved ${resolve(folder, name)}.png`);
}

async function answered(cue: string, answer: string) {
  await sendMessage(page, cue);
  await page.waitForText(answer);
  await waitUntil('the end of the turn', async () => !(await page.has('停止')));
}

async function workspace() {
  await answered('帮我写个本周小结', '代码块也都可以');
  await page.click('新聊天');
  await answered('做一个网页，写一句你好', '做好了');
  await page.click('帮我批准');
  await page.click('先问我');
  await sendMessage(page, '运行几条命令，看看这台电脑');
  await page.waitForText('允许吗？');
  await page.click({ css: '[title*=这个会话做出来的文件][aria-expanded=false]' });
  await page.waitFor('发布');
  await save('workspace');
}

async function network() {
  await page.waitForText('已连接');
  await page.click('展开网络设置');
  await waitUntil('a speed on the pill', async () => {
    await fetchThrough('http://127.0.0.1:17890', 200_000);
    return page.shows(/↓ [\d.]+ [KM]B\/s · /);
  });
  await save('network');
  await page.press('Escape');
}

async function experts() {
  await page.click('设置');
  await page.click('我的专家');
  await page.waitForText('推荐专家（后台设定）');
  await save('experts');
  await page.click({ name: '导入专家', within: '有朋友给你分享码？' });
  await page.fill('第 1 位', sharedCode);
  await page.click('看看整套方法（导入后助手会照着做）');
  await page.waitForText('先问清楚要求，再动手。');
  await save('import');
  await page.press('Escape');
  await page.press('Escape');
}

try {
  await workspace();
  await network();
  await experts();
} finally {
  await cleanUp();
}
