// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { RemoteStatus } from '../bridge';
import { fakeShell } from '../bridge/testing';
import { openPairing } from './pairing';
import { PairingHost } from './PairingHost';

const OFF: RemoteStatus = {
  enabled: false,
  state: 'off',
  error: null,
  cause: '',
  name: '书房',
  keep_awake: false,
  phones: [],
  pairing: null,
  asking: [],
};
const inSeconds = (seconds: number) => Math.floor(Date.now() / 1000) + seconds;
const ASKING = [{ id: 'p', name: '小王的手机', code: '012 345', expires: inSeconds(150) }];

// The page follows the status once and for all, so one shell serves every test.
let status = OFF;
const shell = fakeShell({ remote_status: () => status, remote_pair_cancel: () => null });
const change = (fields: Partial<RemoteStatus>) => (status = { ...status, ...fields });
const announce = (fields: Partial<RemoteStatus>) =>
  act(async () => shell.deliver('remote://status', change(fields)));
const press = async (name: string) =>
  fireEvent.click((await screen.findAllByRole('button', { name })).at(-1)!);

async function mount() {
  Object.assign(shell.commands, {
    remote_set_enabled: ({ on }: { on: boolean }) =>
      change({ enabled: on, state: on ? 'connecting' : 'off' }),
    remote_pair_begin: () => change({ pairing: { qr: 'zelvik://pair', expires: inSeconds(300) } }).pairing,
    remote_pair_decide: () => change({ asking: [] }),
  });
  await act(async () => render(<PairingHost />));
  await announce(OFF);
}

async function showCode() {
  await mount();
  act(openPairing);
  await screen.findByText('正在连接中继…', {}, { timeout: 30_000 });
  await announce({ state: 'online' });
  await screen.findByLabelText('配对二维码');
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

it('switches remote control on for the pairing, and leaves it on for a paired phone', async () => {
  await showCode();
  await announce({ pairing: null, asking: ASKING });
  screen.getByLabelText('核对数字 012 345');
  await press('数字一样，允许');
  await screen.findByText('已经连上「小王的手机」');
  await announce({
    phones: [{ id: 'p', name: '小王的手机', paired_at: 1, last_seen: 1, online: true, connected: true }],
  });
  // The phone that has just joined does not rename the pairing under way.
  screen.getByRole('dialog', { name: '连接手机' });
  console.log(
    'DIALOGS',
    screen.getAllByRole('dialog').map((d) => d.getAttribute('aria-label')),
  );
  await press('完成');
  expect(status.enabled).toBe(true);
}, 60_000);

it('offers a new code after each way of failing, and switches off again when it is given up', async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  await showCode();
  vi.setSystemTime(Date.now() + 301_000);
  await screen.findByText('二维码已经过期了', {}, { timeout: 30_000 });
  await press('重新生成');
  await screen.findByLabelText('配对二维码');

  await announce({ pairing: null });
  screen.getByText('这张二维码已经用过了');
  await press('重新生成二维码');
  await announce({ pairing: null, asking: ASKING });
  shell.commands.remote_pair_decide = () => {
    shell.deliver('remote://status', change({ asking: [] }));
    throw '这台手机已经不在等了';
  };
  await press('数字一样，允许');
  await screen.findByText('这台手机已经不在等了');

  await press('关闭');
  expect(shell.calls.slice(-2).map(({ command }) => command)).toEqual([
    'remote_pair_cancel',
    'remote_set_enabled',
  ]);
  expect(status.enabled).toBe(false);
}, 60_000);

it('asks for a scan only while there is a code to scan', async () => {
  const scan = () => screen.queryByText(/扫一扫这个二维码/);
  await mount();
  act(openPairing);
  await screen.findByText('正在连接中继…', {}, { timeout: 30_000 });
  await announce({ state: 'error', error: '连接被拒绝' });
  screen.getByText('连不上中继');
  expect(scan()).toBeNull();
  await announce({ state: 'online', error: null });
  await screen.findByLabelText('配对二维码');
  expect(scan()).not.toBeNull();
  await press('关闭');
}, 60_000);

it('shows a request that comes by itself, and denies it when the dialog is closed', async () => {
  await mount();
  await announce({ enabled: true, state: 'online', asking: ASKING });
  screen.getByRole('dialog', { name: '手机想连接这台电脑' });
  await press('关闭');
  expect(shell.calls.at(-1)).toEqual({ command: 'remote_pair_decide', args: { phone: 'p', allow: false } });
});
