import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';
import type { Settings, StatusSnapshot } from '../../frontend/src/bridge/app.ts';
import { signedInHome, signedOutHome } from '../harness/account.ts';
import { App } from '../harness/app.ts';
import type { Page } from '../harness/page.ts';
import { waitUntil } from '../harness/wait.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';

const profileOf = async (page: Page) => (await page.invoke<StatusSnapshot>('get_status')).profile;
const mailedCode = (server: AccountServer, email: string) =>
  waitUntil('the mail', async () => server.mail.codes.get(email));

async function openSettingsPage(page: Page, label: string) {
  await page.click('设置');
  await page.click(label);
}

test('a new user signs up by e-mail with an invite, although the first answer is lost', async () => {
  const { home, server } = await signedOutHome();
  const inviter = server.addUser();
  const { page } = await App.launch(home);
  await page.resize(860, 600);

  await page.fill('你的邮箱', 'li@mail.example');
  await page.fill('邀请码（选填）', '999999');
  await page.waitForText('这个邀请码不对');
  await page.fill('邀请码（选填）', `https://zelvik.example/i?c=${inviter.inviteCode}`);
  await page.waitForText('✓ 邀请码有效');
  server.failNext('POST /v1/auth/email/start', 'drop');
  await page.click('发送验证码');
  await page.waitForText('不确定验证码发到 li@mail.example 没有');
  expect(server.calls('POST /v1/auth/email/start')).toHaveLength(1);

  await page.fill('6 位验证码', '000000');
  await page.waitForText('验证码不对');
  await page.fill('6 位验证码', await mailedCode(server, 'li@mail.example'));
  await page.press('Enter');
  await page.waitForText('账号已创建');
  // The toast of the bound invite keeps clear of the application icon.
  await page.waitForText('已绑定邀请人');
  const [icon, toast] = await page.evaluate(() =>
    ['main header svg', '[role=status] > div'].map((css) =>
      document.querySelector(css)!.getBoundingClientRect().toJSON(),
    ),
  );
  expect(toast.top >= icon.bottom || toast.bottom <= icon.top).toBe(true);
  await page.click('开始使用');

  await openSettingsPage(page, '邀请好友');
  await page.waitForText('绑定，绑定后不能更改');
  expect(server.users[1]?.invitedBy?.user).toBe(inviter);
});

test('an access code signs in, lasts over a restart, and is forgotten at logout', async () => {
  const { home, server } = await signedOutHome();
  const user = server.addUser();
  const first = await App.launch(home);

  server.signature = 'wrong';
  await first.page.click('用激活码登录');
  await first.page.fill('激活码', server.accessCode(user));
  await first.page.press('Enter');
  await first.page.waitForText('服务器发来的配置没通过签名校验，没有采用');
  expect(existsSync(join(home.dataDir, 'account.json'))).toBe(false);

  server.signature = 'good';
  await first.page.click('登录');
  await first.page.waitFor('设置');
  await first.quit();
  const stored = ['account.json', 'profile.json', 'app.log'].map((name) => home.readData(name)).join();
  expect(stored).not.toMatch(new RegExp(`${user.token}|node-secret`));

  const { page } = await App.launch(home);
  await page.click('设置');
  await page.waitForText(user.id);
  await page.click('线路');
  await page.click('退出');
  await page.click('确认退出');
  await page.waitFor('你的邮箱');
  expect(readdirSync(home.dataDir).filter((name) => /account|profile/.test(name))).toEqual([]);
});

test('the settings window binds an address and an inviter, and changes the port and the account', async () => {
  const { home, server, user } = await signedInHome();
  const other = server.addUser();
  const { page } = await App.launch(home);

  server.failNext('GET /v1/account', { status: 500, json: { message: '服务器在维护' } });
  await page.click('设置');
  await page.waitForText('服务器在维护');
  await page.click('重试');
  await page.click('绑定邮箱');
  await page.fill('你的邮箱', 'zhou@mail.example');
  await page.press('Enter');
  await page.fill('6 位验证码', await mailedCode(server, 'zhou@mail.example'));
  await page.waitForText('换电脑时可以用它收验证码登录');
  expect(user.email).toBe('zhou@mail.example');

  await page.click('邀请好友');
  await page.fill('6 位邀请码', other.inviteCode);
  server.failNext('POST /v1/invite/bind', 'drop');
  await page.click('绑定');
  await page.waitForText('绑定，绑定后不能更改');
  expect(server.calls('POST /v1/invite/bind')).toHaveLength(1);

  await page.click('常规');
  await page.click({ css: '[aria-label=开机自动启动]' });
  await expect.poll(async () => (await page.invoke<Settings>('get_settings')).autostart).toBe(true);

  await page.click('线路');
  await page.fill('本地端口', '18080');
  await page.press('Enter');
  await expect.poll(async () => (await page.invoke<Settings>('get_settings')).mixed_port).toBe(18080);
  await page.fill('粘贴新的激活码', server.accessCode(other));
  await page.press('Enter');
  await expect.poll(async () => (await profileOf(page))?.user_id).toBe(other.id);
  await page.press('Escape');
  await page.waitForNoText('账号配置');
});

test('a blocked account shows as such, and works again once it is restored', async () => {
  const { home, user } = await signedInHome();
  const { page } = await App.launch(home);
  await page.click('展开网络设置');

  user.refused = 'disabled';
  await page.click('立即同步');
  await page.waitForText('账号已被停用，请联系管理员。');

  user.refused = null;
  await page.click('立即同步');
  await page.waitFor('智能分流');
  expect(await profileOf(page)).toMatchObject({ blocked_reason: null, node_count: 3 });
});
