// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { fakeShell } from '../bridge/testing';
import { initialStatus, refresh, statusFailure, statusStore } from '../lib/status';
import { MainWindow } from './MainWindow';

afterEach(() => {
  cleanup();
  statusStore.set(initialStatus);
  statusFailure.set(null);
});

test('a status that cannot be read is said to be retried, until it is read', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const { commands } = fakeShell({ get_status: () => Promise.reject('后台没有回答') });
  render(<MainWindow />);
  expect(document.body.textContent).toBe('');

  await act(refresh);
  expect(screen.getByRole('alert').textContent).toBe('读不到 Zelvik 的状态：后台没有回答正在重试…');

  commands.get_status = () => ({ ...initialStatus, app_version: '1.0.0' });
  await act(refresh);
  expect(screen.queryByRole('alert')).toBeNull();
  screen.getByRole('button', { name: /登录|激活/ });
});
