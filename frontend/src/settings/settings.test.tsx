// @vitest-environment jsdom
import { act, cleanup, render, renderHook, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { fakeShell } from '../bridge/testing';
import { toastStore } from '../lib/toast';
import { findPages } from './pages';
import { SettingsWindow } from './SettingsWindow';
import { useSettings } from '../lib/useSettings';

vi.mock('./AboutPage', () => ({
  AboutPage() {
    throw new Error('坏了');
  },
}));

afterEach(cleanup);

test.each([
  [' TUN ', [['功能', ['network']]]],
  ['邮箱', [['个人', ['account']]]],
  ['xyz', []],
])('searching "%s"', (text, expected) => {
  expect(findPages(text).map(([group, pages]) => [group, pages.map(({ id }) => id)])).toEqual(expected);
});

test('a page that throws leaves the other pages working', async () => {
  fakeShell({ get_account: () => ({ email: 'li@mail.cn' }) });
  vi.spyOn(console, 'error').mockImplementation(() => {});
  window.addEventListener('error', (event) => event.preventDefault());
  const { rerender } = render(<SettingsWindow page="about" />);
  await screen.findByText('坏了', {}, { timeout: 30_000 });
  rerender(<SettingsWindow page="account" />);
  await screen.findByText('li@mail.cn', {}, { timeout: 30_000 });
}, 60_000);

test('a change keeps what was stored meanwhile, and a failed one is taken back', async () => {
  let stored = { autostart: false, tun: false };
  const { commands } = fakeShell({
    get_settings: () => stored,
    set_settings: ({ settings }) => void (stored = settings),
  });
  const { result } = renderHook(useSettings);
  await waitFor(() => expect(result.current[0]).not.toBeNull());

  stored = { ...stored, tun: true };
  await act(() => result.current[1]({ autostart: true }));
  expect(result.current[0]).toEqual({ autostart: true, tun: true });

  commands.set_settings = () => Promise.reject('写不进去');
  await act(() => result.current[1]({ autostart: false }));
  expect(result.current[0]?.autostart).toBe(true);
  expect(toastStore.get()).toBe('写不进去');
});
