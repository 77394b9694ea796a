// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, expect, test, vi } from 'vitest';
import { AssistantContext } from '../assistant/context';
import { startAssistant } from '../assistant/testing';
import type { SearchHit } from '../bridge';
import { Dialog } from '../ui/Dialog';
import { PaletteHost } from './PaletteHost';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const shortcut = () => fireEvent.keyDown(window, { key: 'k', ctrlKey: true });
const press = (key: string, more = {}) => fireEvent.keyDown(screen.getByRole('combobox'), { key, ...more });
const titlesUnder = (name: string) =>
  within(screen.getByRole('group', { name }))
    .queryAllByRole('option')
    .map((row) => row.querySelector('span > span')!.textContent);

async function type(value: string) {
  fireEvent.input(screen.getByRole('combobox'), { target: { value } });
  await act(() => vi.advanceTimersByTimeAsync(220));
}

async function openPalette(search: (query: string) => unknown = () => []) {
  const data = [1, 2, 3, 4, 5, 6, 7].map((number) => ({
    id: `t${number}`,
    name: number === 1 ? '周报 (Q3)' : `聊天 ${number}`,
    preview: '整理周报 (q3)',
    cwd: '/work/销售',
    updatedAt: number,
  }));
  const started = await startAssistant(
    { assistant_search_content: ({ query }) => search(query) },
    { 'thread/list': () => ({ data }) },
  );
  vi.useFakeTimers();
  Element.prototype.scrollIntoView = () => {};
  render(
    <AssistantContext.Provider value={started.store}>
      <PaletteHost />
    </AssistantContext.Provider>,
  );
  shortcut();
  return started;
}

test('title matches lead, a tab of its own shows more, and the keys wrap around', async () => {
  const { store } = await openPalette();
  expect(titlesUnder('最近聊天')).toHaveLength(6);
  await type('销售');
  expect(titlesUnder('工作区')).toEqual(['销售 · 7 个聊天']);
  await type(' (q3');
  expect(titlesUnder('聊天')).toEqual(['周报 (Q3)', '聊天 7', '聊天 6', '聊天 5', '聊天 4']);

  press('Tab', { shiftKey: true });
  expect(screen.getByRole('button', { pressed: true }).textContent).toBe('操作');
  press('Tab');
  press('Tab');
  expect(titlesUnder('聊天')).toHaveLength(7);
  press('ArrowUp');
  press('Enter', { isComposing: true });
  press('Enter');
  expect(store.get()).toMatchObject({ activeId: 't2', paletteOpen: false });
});

test('the text of conversations is searched for the latest query only', async () => {
  const slow = Promise.withResolvers<SearchHit[]>();
  const hit = (thread_id: string) =>
    ({ thread_id, role: 'user', snippet: '𠮷的报价', start: 2, len: 1, hits: 2 }) as const;
  const { called } = await openPalette((query) =>
    query === 'zz' ? slow.promise : [hit('t3'), hit('unknown')],
  );
  await type('#');
  screen.getByText('再多打一个字，聊天内容里也会找');
  await type('zz');
  screen.getByText('正在聊天记录里找…');
  await type('价');
  await act(async () => slow.resolve([hit('t5')]));

  expect(called('assistant_search_content')).toMatchObject([{ query: 'zz' }, { query: '价' }]);
  expect(screen.getByRole('option').textContent).toBe('聊天 3𠮷的报价你说的 · 2 条');
  expect(document.querySelector('mark')!.textContent).toBe('报');
});

test('a found text reads as a person reads it, with the match still marked', async () => {
  const snippet = '…# 汇总 | 地区 | 销售额 | |:--|--:| | 华东 | **61.2** 万 | - 见 [附表](附表.xlsx)…';
  const start = [...snippet].indexOf('华');
  await openPalette(() => [{ thread_id: 't3', role: 'assistant', snippet, start, len: 2, hits: 1 }]);
  await type('华东');
  const found = screen.getByRole('option').querySelector('small')!;
  expect(found.textContent).toBe('…汇总 地区 销售额 华东 61.2 万 见 附表…');
  expect(found.querySelector('mark')!.textContent).toBe('华东');
});

test('the shortcut closes the palette, and does not open it over a dialog', async () => {
  const { store } = await openPalette();
  shortcut();
  render(<Dialog title="别的事" onClose={() => {}} children={null} />);
  shortcut();
  expect(store.get().paletteOpen).toBe(false);
});
