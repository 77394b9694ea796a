// @vitest-environment jsdom
import { fireEvent, screen, within } from '@testing-library/react';
import { expect, test } from 'vitest';
import { READY_STATUS } from '../../assistant/testing';
import { button, doing, press, showWithAssistant, typeInto } from '../testing';
import { AssistantPage } from './AssistantPage';
import { ComputerPage } from './ComputerPage';
import { EngineGate } from './EngineGate';
import { missingPermission } from './permissions';

const MIB = 1024 * 1024;

test('the gate counts files from 1, shows a failed download, and leaves once all is there', async () => {
  const engine = {
    installed: true,
    complete: false,
    available: {},
    missing: ['node.exe'],
    download_bytes: 80 * MIB,
  };
  const download = Promise.withResolvers();
  const { shell } = await showWithAssistant(<EngineGate />, {
    assistant_engine_status: () => ({ ...engine }),
    assistant_engine_install: () => download.promise,
  });
  screen.getByText('约 80 MB。浏览器操控、桌面操控、生成图片需要它。');
  await press('下载');
  await doing(() =>
    shell.deliver('assistant://engine-progress', {
      name: 'node.exe',
      index: 0,
      total: 2,
      done_bytes: 20 * MIB,
      total_bytes: 80 * MIB,
    }),
  );
  screen.getByText('node.exe · 20 MB / 80 MB（第 1/2 个）');
  expect(button('25%').disabled).toBe(true);

  await doing(() => download.reject('校验失败'));
  expect(screen.getByRole('alert').textContent).toBe('校验失败');
  shell.commands.assistant_engine_install = () => (engine.complete = true);
  await press('重试');
  expect(document.body.textContent).toBe('');
});

test('a component not downloaded yet is no failure, and a missing one says what to do', async () => {
  let voice = { installed: false, download_bytes: 170 * MIB, error: null as string | null };
  await showWithAssistant(<AssistantPage />, { voice_status: () => voice });
  const row = (title: string) => screen.getByText(title, { selector: 'span' }).parentElement!.parentElement!;
  const mark = (title: string) => within(row(title)).getByRole('img').getAttribute('aria-label');
  await screen.findByText(/没下载（约 170 MB）/);
  expect([mark('Codex 引擎'), mark('Node.js'), mark('语音输入'), mark('桌面操控')]).toEqual([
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

test('without its component, desktop control cannot be switched and is not checked', async () => {
  const computer = { ...READY_STATUS.computer, enabled: true };
  const { called } = await showWithAssistant(<ComputerPage />, {
    assistant_status: () => ({ ...READY_STATUS, computer }),
  });
  expect(screen.getByLabelText<HTMLInputElement>('允许操作这台电脑').disabled).toBe(true);
  expect(called('assistant_check_computer_use')).toEqual([]);
});

test('the computer page reports failed checks and offers each application once', async () => {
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
    assistant_restart: () => null,
    assistant_check_computer_use: () => ({
      checks: [
        { id: 'platform', status: 'skip' },
        { id: 'automation', status: 'fail' },
        { id: 'new', status: 'warn', summary: '别的' },
      ],
    }),
  });
  button('去开启「自动化」');
  screen.getByText('别的');
  expect(screen.queryByText(/一切正常|环境正常/)).toBeNull();
  shell.commands.assistant_check_computer_use = () => ({});
  await press('重新检查');
  screen.getByText('没有拿到检查结果');
  shell.commands.assistant_check_computer_use = () => 'native module failed to load';
  await press('重新检查');
  screen.getByText('native module failed to load');

  await press('重启应用');
  expect(called('assistant_restart')).toEqual([]);
  await press('再点一次就重启');
  expect(called('assistant_restart')).toHaveLength(1);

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
