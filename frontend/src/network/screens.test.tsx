// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, test } from 'vitest';
import type { StatusSnapshot } from '../bridge';
import { fakeShell } from '../bridge/testing';
import { initialStatus, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { toastStore } from '../lib/toast';
import { ConnectionPill } from './ConnectionPill';
import { ModeControl, NodeControl, TakeoverControl } from './LineControls';
import { NetworkPage } from './NetworkPage';
import { FOREIGN_SITES, reachStore } from './reach';
import { reachReport, signedIn } from './testing';
import { UpdateBanner } from './UpdateBanner';

afterEach(cleanup);

function show(element: JSX.Element, status: StatusSnapshot, commands = {}) {
  const settings = { tun: false, mixed_port: 17890 };
  statusStore.set(status);
  fakeShell({
    get_status: statusStore.get,
    get_settings: () => ({ ...settings }),
    set_settings: (args) => void Object.assign(settings, args.settings),
    ...commands,
  });
  render(element);
  return settings;
}

test.each([
  ['稍候…', signedIn({ phase: 'connecting' })],
  ['连接', signedIn({}, { blocked_reason: 'expired' })],
])('the button "%s" cannot be pressed', (label, status) => {
  show(<ConnectionPill />, status);
  expect(screen.getByText<HTMLButtonElement>(label).disabled).toBe(true);
});

test('declining the elevation prompt leaves TUN off', async () => {
  const settings = show(<NetworkPage />, signedIn(), { install_service: () => Promise.reject('已取消授权') });
  fireEvent.click(await screen.findByLabelText('TUN 模式'));
  await waitFor(() => expect(toastStore.get()).toBe('已取消授权'));
  expect(settings.tun).toBe(false);
});

test('the port is stored when the box is left, unless it holds none', async () => {
  const settings = show(<NetworkPage />, signedIn());
  const box = await screen.findByLabelText<HTMLInputElement>('本地端口');
  for (const value of ['', '70000', '18000']) {
    expect(box.value).toBe('17890');
    fireEvent.input(box, { target: { value } });
    fireEvent.blur(box);
  }
  await waitFor(() => expect(settings.mixed_port).toBe(18000));
});

test('a dismissed update comes back with another version', () => {
  const offering = (version: string) => ({ update: { ...initialStatus.update, available: true, version } });
  show(<UpdateBanner />, signedIn(offering('1.2.0')));
  fireEvent.click(screen.getByTitle('稍后再说'));
  expect(screen.queryByRole('status')).toBeNull();
  act(() => statusStore.patch(offering('1.3.0')));
  screen.getByText('新版本 1.3.0 可用');
});

test('an outdated program says so when the version it needs is not out yet', async () => {
  show(<UpdateBanner />, signedIn({ outdated: true }), { check_update: () => initialStatus.update });
  fireEvent.click(screen.getByText('检查更新'));
  await waitFor(() => expect(toastStore.get()).toBe('服务端要求的版本还没有发布，请联系管理员'));
});

test('a delay test says what it found beside its button', async () => {
  const nodes = [
    { name: '东京 01', delay: null },
    { name: '香港 02', delay: null },
    { name: '新加坡', delay: null },
  ];
  let answer: () => unknown = () => ({ '东京 01': 120, '香港 02': 45, AUTO: 45 });
  show(
    <NodeControl status={signedIn({ phase: 'connected', nodes })} />,
    signedIn({ phase: 'connected', nodes }),
    {
      test_latency: () => answer(),
    },
  );
  fireEvent.click(screen.getByText('测速'));
  await screen.findByText('测速完成：最快的是 香港 02（45 ms），1 条没有响应');

  answer = () => Promise.reject('代理内核没有给出结果，稍等一会儿再测');
  fireEvent.click(screen.getByText('测速'));
  await screen.findByText('测速没有完成：代理内核没有给出结果，稍等一会儿再测');
});

function LiveNodeControl() {
  return <NodeControl status={useStore(statusStore)} />;
}

const lines = [
  { name: '新加坡 02', delay: null },
  { name: '东京 01', delay: null },
];

/** A command's answer that the test gives when it likes. */
function deferred() {
  let give: (value: unknown) => void = () => {};
  const answer = new Promise((resolve) => (give = resolve));
  return { answer, give: (value: unknown) => act(() => give(value)) };
}

test('the line list shows the line in use and the one pending, and a late change is told once it is made', async () => {
  const refusal = '代理内核没有换到「东京 01」，线路没变；稍等一会儿再试，一直不行就断开后重新连接';
  let answer: () => unknown = () => Promise.reject(refusal);
  show(<LiveNodeControl />, signedIn({ phase: 'connected', nodes: lines, node: '新加坡 02' }), {
    select_node: () => answer(),
  });
  const list = screen.getByLabelText<HTMLSelectElement>('线路');
  const choose = (name: string) => fireEvent.change(list, { target: { value: name } });
  const hint = () => screen.queryByRole('status')?.textContent;

  choose('东京 01');
  await waitFor(() => expect(toastStore.get()).toBe(`切换失败：${refusal}`));
  expect([list.value, hint()]).toEqual(['新加坡 02', undefined]);

  // The core does not answer in time, and makes the change later.
  const late = deferred();
  answer = () => late.answer;
  choose('东京 01');
  await waitFor(() => expect(hint()).toBe('正在换到「东京 01」，等内核回应…'));
  expect(list.value).toBe('新加坡 02');
  act(() => statusStore.patch({ node_pending: '东京 01' }));
  await late.give(false);
  await waitFor(() =>
    expect(toastStore.get()).toBe(
      '内核没有及时回应，还不知道有没有换到「东京 01」；列表显示的是正在用的线路',
    ),
  );
  expect([list.value, hint()]).toEqual(['新加坡 02', '正在换到「东京 01」，等内核回应…']);
  // The panel may be closed by then.
  cleanup();
  act(() => statusStore.patch({ node: '东京 01', node_pending: null }));
  expect(toastStore.get()).toBe('已换到「东京 01」');
});

function LiveModeControl() {
  return <ModeControl status={useStore(statusStore)} />;
}

test('the mode shown is the one in use, with the one pending, and only the last change asked for is told', async () => {
  const refusal = '代理内核没有完成这次切换，模式还是「智能分流」；稍等一会儿再试，一直不行就断开后重新连接';
  let answer: () => unknown = () => Promise.reject(refusal);
  show(<LiveModeControl />, signedIn({ phase: 'connected', mode: 'rule' }), { set_mode: () => answer() });
  const pressed = () => screen.getByRole('button', { pressed: true }).textContent;
  const hint = () => screen.queryByRole('status')?.textContent;

  fireEvent.click(screen.getByText('全局代理'));
  await waitFor(() => expect(toastStore.get()).toBe(`切换失败：${refusal}`));
  expect([pressed(), hint()]).toEqual(['智能分流', undefined]);

  // 全局代理 goes unanswered, and 智能分流 is asked for before that answer comes.
  const first = deferred();
  const second = deferred();
  answer = () => first.answer;
  fireEvent.click(screen.getByText('全局代理'));
  await waitFor(() => expect(hint()).toBe('正在切到「全局代理」，等内核回应…'));
  expect(pressed()).toBe('智能分流');
  act(() => statusStore.patch({ mode_pending: 'global' }));
  answer = () => second.answer;
  fireEvent.click(screen.getByText('智能分流'));
  act(() => statusStore.patch({ mode_pending: 'rule' }));
  await first.give(false);
  await second.give(false);
  await waitFor(() =>
    expect(toastStore.get()).toBe(
      '内核没有及时回应，还不知道有没有切到「智能分流」；这里显示的是正在用的模式',
    ),
  );
  expect([pressed(), hint()]).toEqual(['智能分流', '正在切到「智能分流」，等内核回应…']);

  // The core takes the first change late, and then the second.
  act(() => statusStore.patch({ mode: 'global' }));
  expect([pressed(), hint()]).toEqual(['全局代理', '正在切到「智能分流」，等内核回应…']);
  expect(toastStore.get()).toContain('还不知道有没有切到「智能分流」');
  act(() => statusStore.patch({ mode: 'rule', mode_pending: null }));
  expect([pressed(), hint()]).toEqual(['智能分流', undefined]);
  expect(toastStore.get()).toBe('已切到「智能分流」');

  // A change that the core refuses late is told as well.
  answer = () => false;
  fireEvent.click(screen.getByText('全局代理'));
  act(() => statusStore.patch({ mode_pending: 'global' }));
  await waitFor(() => expect(toastStore.get()).toContain('还不知道有没有切到「全局代理」'));
  act(() => statusStore.patch({ mode_pending: null }));
  expect(toastStore.get()).toBe('内核最后没有切到「全局代理」；这里显示的是正在用的模式');

  // A wait ends with the connection: a mode stored later is not taken for the late change.
  fireEvent.click(screen.getByText('智能分流'));
  act(() => statusStore.patch({ mode_pending: 'rule' }));
  await waitFor(() => expect(toastStore.get()).toContain('还不知道有没有切到「智能分流」'));
  act(() => statusStore.patch({ phase: 'idle' }));
  act(() => statusStore.patch({ phase: 'connected', mode: 'rule' }));
  expect(toastStore.get()).toContain('还不知道');
});

test('the panel tells why a connect failed, with what the core said in a detail, and promises nothing', async () => {
  reachStore.patch({ report: reachReport('direct', { baidu: 5 }) });
  const status = signedIn({
    phase: 'error',
    error: '内核启动失败（sing-box 1.13.2）',
    error_cause: 'FATAL[0000] start service: bind: address already in use',
  });
  show(<ConnectionPill />, status, { probe_reach: () => reachReport('direct', { baidu: 5 }) });
  fireEvent.click(screen.getByTitle('展开网络设置'));
  await screen.findByText('内核启动失败（sing-box 1.13.2）');
  fireEvent.click(screen.getByText('技术细节'));
  expect(screen.getByText(/address already in use/)).toBeTruthy();
  expect(screen.getByText('6 个常用境外网站，一个都打不开')).toBeTruthy();
  expect(screen.queryByText(/就能打开/)).toBeNull();
});

test('a core that does not answer is named as the reason, not this computer’s network', async () => {
  reachStore.patch({ report: reachReport('line', {}) });
  show(<ConnectionPill />, signedIn({ phase: 'connected', core_silent: true }), {
    probe_reach: () => reachReport('line', {}),
  });
  fireEvent.click(screen.getByTitle('展开网络设置'));
  await screen.findByText('内核没有响应，网站暂时都打不开');
  expect(screen.getByText('内核没有响应')).toBeTruthy();
  expect(screen.queryByText(/这台电脑/)).toBeNull();
});

test('while the core is silent, no site is shown as opening on the strength of an earlier check', async () => {
  const opened = Object.fromEntries(FOREIGN_SITES.map(({ id }) => [id, 40]));
  reachStore.patch({ report: reachReport('line', { baidu: 5, ...opened }) });
  show(<ConnectionPill />, signedIn({ phase: 'connected', core_silent: true }), {
    probe_reach: () => new Promise(() => {}),
  });
  fireEvent.click(screen.getByTitle('展开网络设置'));
  await screen.findByText('内核没有响应，网站暂时都打不开');
  const chips = FOREIGN_SITES.map(({ name }) => screen.getByText(name).closest('[data-tone]'));
  expect(chips.map((chip) => chip?.getAttribute('data-tone'))).toEqual(FOREIGN_SITES.map(() => 'neutral'));
});

test('a tunnel that fails while its switch of takeover is told no longer says that it is switching', async () => {
  const connected = signedIn({ phase: 'connected', service: { ...initialStatus.service, installed: true } });
  show(<TakeoverControl status={connected} />, connected);
  fireEvent.click(screen.getByText('TUN'));
  await waitFor(() => expect(toastStore.get()).toBe('正在切换到 TUN 模式…'));
  act(() => statusStore.patch({ phase: 'error', error: '内核意外退出了，网络已断开' }));
  expect(toastStore.get()).toBeNull();
});
