// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, expect, test, vi } from 'vitest';
import { AssistantContext } from '../assistant/context';
import type { Change, Item, ItemStatus } from '../assistant/items';
import { settled, startAssistant } from '../assistant/testing';
import { ArtifactsColumn } from './ArtifactsColumn';
import { ArtifactsPanel } from './ArtifactsPanel';
import { ArtifactsToggle } from './ArtifactsToggle';
import { artifactsIn, artifactsUnseen } from './list';
import { storedArtifactState } from './state';
import { loadMarkdown } from '../lib/markdown';

beforeAll(loadMarkdown);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const answer = (id: string, text: string): Item => ({ type: 'agentMessage', id, text });
const change = (id: string, path: string, kind: Change['kind'], status: ItemStatus = 'completed'): Item => ({
  type: 'fileChange',
  id,
  status,
  changes: [{ path, kind, diff: '' }],
});

test('lists each file once, the most recently touched first', () => {
  const items = [
    change('1', 'C:\\work\\报告.md', { type: 'add' }),
    change('2', 'C:\\work\\old.txt', { type: 'update', move_path: 'C:\\work\\new.txt' }),
    change('3', 'C:\\work\\new.txt', 'delete', 'declined'),
    answer('4', '[报告](报告.md) ![图](a.png) [网页](https://example.com) [共享](\\\\\\\\nas\\\\a.txt)'),
    change('5', 'C:\\work\\报告.md', 'update'),
  ];
  expect(artifactsIn(items, 'C:\\work')).toMatchObject([
    { name: '报告.md', kind: 'delivered', firstItem: '1', lastItem: '5', deleted: false },
    { name: 'old.txt', kind: 'edited', deleted: true },
    { name: 'new.txt', kind: 'edited', deleted: false },
  ]);
});

/** A thread that has delivered /a.xlsx and edited /b.txt; `disk` holds their modification times. */
async function threadWithFiles(disk: Record<string, number>) {
  const started = await startAssistant({
    assistant_file_info: ({ paths }) =>
      (paths as string[]).map((path) => ({
        path,
        name: path,
        kind: disk[path] ? 'file' : 'missing',
        mtime: disk[path],
      })),
    artifact_versions: () => ({}),
  });
  started.store.patchThread('t', { items: [answer('1', '[表](/a.xlsx)'), change('2', '/b.txt', 'add')] });
  return { ...started, unseen: () => artifactsUnseen(started.store.get(), 't') };
}

test('the first scan finds no news; later changes stay unseen, across a restart, until looked at', async () => {
  const disk: Record<string, number> = { '/a.xlsx': 100 };
  const { store, agent, unseen } = await threadWithFiles(disk);
  expect(await store.refreshArtifacts('t')).toEqual([]);
  expect(unseen()).toBe(0);

  Object.assign(disk, { '/a.xlsx': 200, '/b.txt': 150 });
  agent.completeTurn('t');
  await settled();
  expect(unseen()).toBe(2);
  expect(storedArtifactState().artifactMarks.t).toEqual({
    '/a.xlsx': { mtime: 200, seen: 100, at: expect.any(Number) },
    '/b.txt': { mtime: 150, seen: 0, at: expect.any(Number), fresh: true },
  });
  store.markArtifactsSeen('t');
  expect(unseen()).toBe(0);
});

test("a scheduled run keeps its files when the disk answers the panel's later look first", async () => {
  const { store, shell } = await threadWithFiles({ '/b.txt': 100 });
  const { assistant_file_info: read } = shell.commands;
  shell.commands.assistant_file_info = vi
    .fn(read)
    .mockImplementationOnce((args) => Promise.resolve(settled()).then(() => read!(args)));
  const [outputs] = await Promise.all([store.refreshArtifacts('t', '日报'), store.refreshArtifacts('t')]);
  expect(outputs).toEqual(['/b.txt']);
});

test("a scheduled run's files are its own news, which the open panel shows and then marks as seen", async () => {
  const { store, unseen } = await threadWithFiles({ '/b.txt': 100 });
  vi.useFakeTimers();
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      observe() {}
      disconnect() {}
    },
  );
  vi.spyOn(document, 'hasFocus').mockReturnValue(true);
  store.patchThread('t', { taskRun: { taskId: 'task', approval: 'auto' } });
  render(
    <AssistantContext.Provider value={store}>
      <ArtifactsPanel threadId="t" />
    </AssistantContext.Provider>,
  );
  await act(settled);
  expect(screen.getByRole('listitem', { name: 'a.xlsx' }).textContent).toContain('文件不在了');
  expect(screen.queryByRole('listitem', { name: 'b.txt' })).toBeNull();

  let fresh: string[] = [];
  await act(async () => void (fresh = await store.refreshArtifacts('t', '日报')));
  expect(fresh).toEqual(['/b.txt']);
  expect(screen.getByRole('listitem', { name: 'b.txt' }).textContent).toMatch(
    /今天 .* 由定时任务「日报」生成/,
  );
  await act(() => vi.advanceTimersByTimeAsync(2400));
  expect(unseen()).toBe(1);
  await act(() => vi.advanceTimersByTimeAsync(100));
  expect(unseen()).toBe(0);

  fireEvent.click(screen.getByText('过程中改过的 · 1'));
  expect(screen.queryByRole('listitem', { name: 'b.txt' })).toBeNull();
});

test('where the panel would lie over the chat, it stays away while a question waits, and the toggle says why', async () => {
  const { store } = await threadWithFiles({ '/a.xlsx': 100 });
  const narrow = { matches: true, addEventListener() {}, removeEventListener() {} };
  vi.stubGlobal('matchMedia', () => narrow);
  const ask = {
    key: 1,
    threadId: 't',
    method: 'item/commandExecution/requestApproval',
    params: {},
    requestId: 0,
  };
  store.patch({ activeId: 't', artifactsOpen: true });
  store.patchThread('t', { asks: [ask] });
  render(
    <AssistantContext.Provider value={store}>
      <ArtifactsToggle />
      <ArtifactsColumn />
    </AssistantContext.Provider>,
  );
  await act(settled);
  const toggle = screen.getByRole('button', { name: /产出/ });
  expect([toggle.getAttribute('aria-expanded'), (toggle as HTMLButtonElement).disabled]).toEqual([
    'false',
    true,
  ]);
  expect(toggle.title).toMatch(/等你回答/);
  expect(screen.queryByRole('complementary', { name: '产出' })).toBeNull();

  // Answered, the panel that the user opened comes back.
  await act(async () => store.patchThread('t', { asks: [] }));
  await act(settled);
  await screen.findByRole('complementary', { name: '产出' });
  expect(toggle.getAttribute('aria-expanded')).toBe('true');
});
