// @vitest-environment jsdom
import { fireEvent, screen, within } from '@testing-library/react';
import { expect, test } from 'vitest';
import { READY_STATUS } from '../assistant/testing';
import { manifestFile } from '../bridge/testing';
import { button, doing, press, showWithAssistant, typeInto } from '../chat/testing';
import { AssistantCondition } from '../chat/AssistantCondition';
import { Composer } from '../chat/composer/Composer';
import { wholeProgress } from '../lib/download';
import { toastStore } from '../lib/toast';
import { AssistantPage } from './AssistantPage';
import { ComputerPage } from './ComputerPage';
import { missingPermission } from './permissions';

const MIB = 1024 * 1024;

test('the gate shows one progress for the whole download, a failed download, and leaves once all is there', async () => {
  const files = [manifestFile('codex-code-mode-host', 20 * MIB), manifestFile('node.exe', 60 * MIB)];
  const engine = {
    installed: true,
    complete: false,
    available: { platform: 'x86_64-pc-windows-msvc', version: '1', files },
    missing: ['codex-code-mode-host', 'node.exe'],
    download_bytes: 80 * MIB,
  };
  const download = Promise.withResolvers();
  // The composer shows the gate above itself; the header says what keeps the assistant from working.
  const chat = (
    <>
      <header>
        <AssistantCondition />
      </header>
      <Composer threadId={null} />
    </>
  );
  const { shell } = await showWithAssistant(chat, {
    assistant_status: () => ({ ...READY_STATUS, binary_version: null }),
    assistant_engine_status: () => ({ ...engine }),
    assistant_engine_install: () => download.promise,
  });
  // It points at the gate's button by its name.
  const pointedAt = () => /「(.+)」/.exec(screen.getByRole('textbox').getAttribute('placeholder') ?? '')?.[1];
  const header = () => screen.getByRole('banner').textContent;
  expect(button(pointedAt()!)).toBe(button('下载'));
  expect(header()).toBe('助手引擎还没下载');
  await press('下载');
  // No longer a button to press: the composer and the header say the download is under way.
  expect(screen.getByRole('textbox').getAttribute('placeholder')).toBe('正在下载助手引擎，下载完就能用');
  expect(header()).toBe('正在下载助手引擎');
  const progress = (name: string, index: number, done: number) =>
    doing(() =>
      shell.deliver('assistant://engine-progress', {
        name,
        index,
        total: 2,
        done_bytes: done * MIB,
        total_bytes: files[index]!.size,
      }),
    );
  await progress('codex-code-mode-host', 0, 20);
  screen.getByText('已下载 20 MB / 80 MB');
  expect(screen.queryByText(/codex-code-mode-host/)).toBeNull();
  expect(button('25%').disabled).toBe(true);
  await progress('node.exe', 1, 30);
  button('62%');

  await doing(() => download.reject('校验失败'));
  expect(screen.getByRole('alert').textContent).toBe('校验失败');
  expect(header()).toBe('助手引擎还没下载');
  expect(button(pointedAt()!)).toBe(button('重试'));
  shell.commands.assistant_engine_install = () => (engine.complete = true);
  await press('重试');
  expect(screen.queryByRole('button', { name: '重试' })).toBeNull();
});

test.each([
  ['on offer', { available: { platform: 'x86_64-pc-windows-msvc', version: '1', files: [] } }, '下载'],
  ['not to be had', { available: null, error: '服务端还没有发布引擎' }, '重试'],
])(
  "with the engine's download %s, the composer points only at a button that is there",
  async (_, offer, shown) => {
    await showWithAssistant(<Composer threadId={null} />, {
      assistant_status: () => ({ ...READY_STATUS, binary_version: null }),
      assistant_engine_status: () => ({ installed: false, complete: false, missing: ['codex'], ...offer }),
    });
    button(shown);
    const placeholder = screen.getByRole('textbox').getAttribute('placeholder') ?? '';
    expect(placeholder).toMatch(/^助手引擎还没下载/);
    for (const [, name] of placeholder.matchAll(/「(.+?)」/g)) button(name!);
  },
);

test("an engine that cannot be had is told in words, with the server's own text under 技术细节", async () => {
  await showWithAssistant(<Composer threadId={null} />, {
    assistant_status: () => ({ ...READY_STATUS, binary_version: null }),
    assistant_engine_status: () => ({
      installed: false,
      complete: false,
      missing: ['codex'],
      available: null,
      error: '服务端发布的引擎清单读不懂，没有下载。请联系管理员',
      cause: 'invalid type: integer `3`, expected a string at line 1 column 48',
    }),
  });
  await screen.findByText('服务端发布的引擎清单读不懂，没有下载。请联系管理员');
  expect(document.body.textContent).not.toMatch(/invalid type/);
  await press('技术细节');
  screen.getByText(/invalid type: integer `3`/);
});

test('a packed file counts once as it comes and once as it is unpacked; one in place counts for nothing', () => {
  const files = [manifestFile('codex', 5 * MIB), manifestFile('node.exe', 30 * MIB, 10 * MIB)];
  const at = (name: string, done: number) =>
    wholeProgress(files, ['node.exe'], { name, index: 1, total: 2, done_bytes: done * MIB, total_bytes: 0 });
  expect([at('node.exe', 10), at('node.exe（解压中）', 15)]).toEqual([
    { share: 0.25, downloaded_bytes: 10 * MIB, download_bytes: 10 * MIB },
    { share: 0.625, downloaded_bytes: 10 * MIB, download_bytes: 10 * MIB },
  ]);
});

test.each([
  ['', '/home/user/Zelvik/图片'],
  ['D:\\工作\\', 'D:\\工作\\图片'],
])('with the working folder "%s", generated pictures are said to go to %s', async (cwd, folder) => {
  await showWithAssistant(<AssistantPage />, {
    assistant_status: () => ({ ...READY_STATUS, mcp_imagegen: true, cwd }),
  });
  screen.getByText(`通过接口生成，保存到 ${folder}`);
});

test.each([
  ['助手', <AssistantPage />, '默认模型'],
  ['电脑操控', <ComputerPage />, '允许操作这台电脑'],
])('the page %s says why the status is missing, and tries again', async (_, page, shown) => {
  const { shell } = await showWithAssistant(page, {
    assistant_status: () => Promise.reject('服务没有回答'),
  });
  expect(screen.getByRole('alert').textContent).toBe('读不到助手的状态：服务没有回答重试');
  await press('重试');
  screen.getByRole('alert');

  shell.commands.assistant_status = () => READY_STATUS;
  await press('重试');
  screen.getByText(shown);
});

test.each([
  [false, true, '', '已保存，助手正在重新启动', 'ready'],
  [false, true, '端口被占用', '已保存，但助手没能启动：端口被占用', 'stopped'],
  [true, true, '', '设置已保存，等助手手上的事做完就生效', 'ready'],
  [false, false, '', '已保存。还缺 API Key，助手先停下，填好再保存就能用', 'setup'],
  [true, false, '', '已保存。还缺 API Key，助手做完手上的事就停下，填好再保存就能用', 'ready'],
])(
  'saving the model service while busy: %s, with a key: %s, says what the agent does',
  async (busy, key, startFailure, said, phase) => {
    const { store, shell } = await showWithAssistant(<AssistantPage />);
    if (busy) await doing(() => store.send('你好'));
    await typeInto('API 地址', 'https://other.example/v1');
    shell.commands.assistant_status = () => ({
      ...READY_STATUS,
      base_url: 'https://other.example/v1',
      has_key: key,
    });
    if (startFailure) shell.commands.assistant_start = () => Promise.reject(startFailure);
    await press('保存并重启助手');
    expect(toastStore.get()).toBe(said);
    expect(store.get().phase).toBe(phase);
  },
);

test('a component not downloaded yet is no failure, and a missing one says what to do', async () => {
  let voice = { installed: false, download_bytes: 170 * MIB, error: null as string | null };
  await showWithAssistant(<AssistantPage />, { voice_status: () => voice });
  const row = (title: string) => screen.getByText(title, { selector: 'span' }).parentElement!.parentElement!;
  const mark = (title: string) => within(row(title)).getByRole('img').getAttribute('aria-label');
  await screen.findByText(/没下载（约 170 MB）/);
  expect([mark('助手引擎'), mark('运行组件'), mark('语音输入'), mark('桌面操控')]).toEqual([
    '正常',
    '还没有',
    '还没有',
    '要留意',
  ]);
  within(row('桌面操控')).getByText(/重新安装 Zelvik 就能补上/);

  voice = { ...voice, error: '下载服务暂时不可用' };
  await doing(() => fireEvent.click(within(row('语音输入')).getByRole('button', { name: '下载' })));
  expect(mark('语音输入')).toBe('有问题');
});

test('the assistant page names its components in words, and keeps their technical names and paths in the detail', async () => {
  await showWithAssistant(<AssistantPage />, {
    assistant_status: () => ({
      ...READY_STATUS,
      binary_version: '0.169.0',
      node_path: '/opt/zelvik/node',
      mcp_playwright: true,
      mcp_imagegen: true,
    }),
  });
  const technical = /Codex|Node|Playwright|gpt-image|\/opt\/zelvik/;
  expect(document.body.textContent).not.toMatch(technical);
  await press('技术细节');
  expect(screen.getByText(/Node\.js \/opt\/zelvik\/node/).textContent).toMatch(/Codex 0\.169\.0/);
});

const OFFERED = {
  available: { platform: 'x86_64-pc-windows-msvc', version: '1', files: [] },
  missing: ['codex'],
};

test.each([
  [{ binary_version: null }, OFFERED, '还没有', '还没下载。下载后助手就能用', ['下载']],
  [
    { binary_version: null },
    { error: '服务端还没有发布引擎' },
    '有问题',
    '暂时下载不了：服务端还没有发布引擎',
    ['重试'],
  ],
  [
    { binary_version: null, binary_error: 'codex --version 失败' },
    OFFERED,
    '有问题',
    'codex --version 失败',
    [],
  ],
  [{ binary_version: '' }, OFFERED, '正常', '已就绪', []],
])('the engine row with %j and the offer %j is marked %s', async (engine, offer, marked, said, buttons) => {
  const { called } = await showWithAssistant(<AssistantPage />, {
    assistant_status: () => ({ ...READY_STATUS, node_path: null, ...engine }),
    assistant_engine_status: () => ({ installed: false, complete: false, available: null, ...offer }),
    assistant_engine_install: () => null,
  });
  const row = screen.getByText('助手引擎', { selector: 'span' }).parentElement!.parentElement!;
  expect(within(row).getByRole('img').getAttribute('aria-label')).toBe(marked);
  within(row).getByText(said);
  expect(
    within(row)
      .queryAllByRole('button')
      .map((each) => each.textContent),
  ).toEqual(buttons);
  // One download brings the engine and Node.js, so it is offered on one row at most.
  expect(screen.queryAllByRole('button', { name: '下载' }).length).toBeLessThanOrEqual(1);
  if (buttons[0] === '下载') {
    await press('下载');
    expect(called('assistant_engine_install')).toHaveLength(1);
  }
});

test('without its component, desktop control shows as off, changes nothing, is not checked and says why once', async () => {
  const computer = { ...READY_STATUS.computer, enabled: true, pointer: true };
  const { called } = await showWithAssistant(<ComputerPage />, {
    assistant_status: () => ({ ...READY_STATUS, computer }),
  });
  const control = screen.getByLabelText<HTMLInputElement>('允许操作这台电脑');
  expect([control.checked, control.disabled]).toEqual([false, true]);
  // The cursor is stored as on, but nothing can show it: off, and not to be changed.
  for (const other of ['显示助手光标', '完整工具集', '危险操作先确认', '读取我正在用的浏览器']) {
    const shown = screen.getByLabelText<HTMLInputElement>(other);
    expect([other, shown.checked, shown.disabled]).toEqual([other, false, true]);
  }
  const adds = screen.getAllByRole<HTMLButtonElement>('button', { name: '＋ 添加应用' });
  expect(adds.map(({ disabled }) => disabled)).toEqual([true, true]);
  expect(button('重新检查').disabled).toBe(true);
  screen.getByText('缺了桌面操控组件，检查不了');
  expect(screen.getAllByText(/重新安装 Zelvik/)).toHaveLength(1);
  expect(called('assistant_check_computer_use')).toEqual([]);
});

test('the computer page says only what holds on Windows, reports failed checks and offers each application once', async () => {
  const apps = [
    { id: 'EXCEL.EXE', name: '表格' },
    { id: 'explorer.exe', name: '资源管理器' },
  ];
  const status = {
    ...READY_STATUS,
    mcp_computer_use: true,
    computer: { ...READY_STATUS.computer, enabled: true, allowed_apps: [apps[0]] },
  };
  const { called, shell } = await showWithAssistant(<ComputerPage />, {
    assistant_status: () => status,
    assistant_set_computer: ({ config }) => ({ ...status, computer: config }),
    assistant_list_apps: () => apps,
    assistant_check_computer_use: () => ({
      checks: [
        { id: 'platform', status: 'skip' },
        { id: 'automation', status: 'fail' },
        { id: 'new', status: 'warn', summary: '别的' },
      ],
    }),
  });
  screen.getByText('驱动不了别的应用');
  screen.getByText('别的');
  expect(screen.queryByText(/一切正常|环境正常/)).toBeNull();
  // Only what holds on Windows, with a stop that the user has.
  expect(document.body.textContent).not.toMatch(
    /control|option|屏幕录制|辅助功能|钥匙串|Apple|Safari|macOS|重启应用/,
  );
  screen.getByText(/点输入框右下角的「停止」/);
  shell.commands.assistant_check_computer_use = () => ({});
  await press('重新检查');
  screen.getByText('没有拿到检查结果');
  shell.commands.assistant_check_computer_use = () => 'native module failed to load';
  await press('重新检查');
  screen.getByText('native module failed to load');

  await doing(() => fireEvent.click(screen.getAllByText('＋ 添加应用')[0]!));
  await typeInto('搜索应用名', 'Ex');
  await doing(() => fireEvent.keyDown(screen.getByLabelText('搜索应用名'), { key: 'Enter' }));
  expect(called('assistant_set_computer')).toEqual([{ config: { ...status.computer, allowed_apps: apps } }]);
  screen.getByText('没有匹配的应用');
});

test.each([
  ['Screen Recording permission denied', 'screen'],
  ['AXAPI not trusted', 'accessibility'],
  ['permission denied: /etc/x', undefined],
  ['osascript timed out', undefined],
])('the error "%s" points to %s', (error, pane) => {
  expect(missingPermission(error)).toBe(pane);
});
