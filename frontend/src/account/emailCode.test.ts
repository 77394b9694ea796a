import { afterEach, expect, test, vi } from 'vitest';
import { createEmailCode } from './emailCode';

afterEach(() => vi.useRealTimers());

function flowFor(email: string, answer = { resend_after: 60, expires_in: 600, unconfirmed: false }) {
  const start = vi.fn(async () => answer);
  const flow = createEmailCode(start);
  flow.onEmail(email);
  return { flow, start };
}

test.each(['a@b', 'a@b.c', 'a b@c.cn', 'a@@b.cn'])(
  'refuses the address %s without a request',
  async (email) => {
    const { flow, start } = flowFor(email);
    await flow.start();
    expect(flow.get().error).toBe('邮箱格式不对');
    expect(start).not.toHaveBeenCalled();
  },
);

test('sends one mail per address until the wait is over', async () => {
  vi.useFakeTimers();
  const { flow, start } = flowFor(' li@mail.cn ');
  await Promise.all([flow.start(), flow.start()]);
  flow.back();
  flow.onEmail('LI@mail.cn');
  await flow.start();
  await flow.resend();
  expect(flow.get().step).toBe('code');
  expect(start.mock.calls).toEqual([['li@mail.cn']]);

  vi.advanceTimersByTime(60_000);
  await flow.resend();
  expect(start).toHaveBeenCalledTimes(2);
});

test('never shows a wait or a validity of zero', async () => {
  vi.useFakeTimers({ now: 0 });
  const { flow } = flowFor('li@mail.cn', { resend_after: 0, expires_in: 20, unconfirmed: true });
  await flow.start();
  expect(flow.get().sent).toEqual({ to: 'li@mail.cn', resendAt: 1000, minutes: 1, unconfirmed: true });
});

test('reports a code once, when it becomes complete, and keeps a refusal as the error', async () => {
  const { flow } = flowFor('li@mail.cn');
  await flow.start();
  expect(['12 34', '12 34 56', '1234567'].map(flow.onCode)).toEqual([null, '123456', null]);

  const action = vi.fn(() => Promise.reject('验证码不对'));
  await flow.verify(action);
  expect(action).toHaveBeenCalledWith('li@mail.cn', '123456');
  expect(flow.get()).toMatchObject({ error: '验证码不对', busy: false });
});
