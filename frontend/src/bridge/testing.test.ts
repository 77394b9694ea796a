import { afterEach, expect, test, vi } from 'vitest';
import { native } from '.';
import { fakeShell } from './testing';

afterEach(() => {
  // The refused calls' second throw stays in the fake timers, as the tests below expect the first.
  vi.clearAllTimers();
  vi.useRealTimers();
});

test.each([
  ['a command', () => window.__ZELVIK__.invoke('select_nod', { name: 'a' }), 'the command select_nod'],
  ['a key', () => window.__ZELVIK__.invoke('select_node', { nam: 'a' }), 'the key nam of select_node'],
  ['an event', () => window.__ZELVIK__.listen('voice://txt', () => null), 'the event voice://txt'],
  ['an event sent', () => window.__ZELVIK__.emit('session://helo'), 'the event session://helo'],
])('the fake shell refuses %s that the contract lacks', async (_, call, refused) => {
  vi.useFakeTimers();
  fakeShell({ select_node: () => null });
  await expect(call()).rejects.toThrow(`The fake shell refuses ${refused}`);
  expect(vi.getTimerCount()).toBe(1);
});

test('the fake shell refuses an answer for a command that the contract lacks', () => {
  vi.useFakeTimers();
  expect(() => fakeShell({ nope: () => null } as object)).toThrow('refuses an answer for nope');
});

test('the fake shell passes what the contract has', async () => {
  const { calls } = fakeShell({ select_node: () => 'ok' });
  await expect(native.selectNode('香港')).resolves.toBe('ok');
  expect(calls).toEqual([{ command: 'select_node', args: { name: '香港' } }]);
  await expect(native.connect()).rejects.toBe('Command connect not found');
});
