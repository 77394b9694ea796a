// @vitest-environment jsdom
import { fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { expect, test } from 'vitest';
import { useAssistantStore } from '../../assistant/context';
import { doing, showWithAssistant } from '../../chat/testing';
import { toastStore } from '../../lib/toast';
import { blankDraft } from '../drafts';
import { TaskEditor } from './TaskEditor';
import { TasksPage } from './TasksPage';

test('the notes point at a control of the page by the name it shows', async () => {
  await showWithAssistant(<TasksPage />);
  const named = [...(document.body.textContent ?? '').matchAll(/点上面的「(.+?)」/g)].map(
    (match) => match[1]!,
  );
  expect(named).not.toEqual([]);
  for (const name of named)
    expect(screen.getByText(name, { selector: 'span' }).closest('button')).not.toBeNull();
});

test('a switch whose change is refused shows the setting as it stayed', async () => {
  await showWithAssistant(<TasksPage />, { assistant_tasks_load: () => Promise.reject('磁盘读不了') });
  const allowed = screen.getByRole<HTMLInputElement>('switch', { name: '允许定时任务' });
  const before = allowed.checked;
  await doing(() => fireEvent.click(allowed));
  expect(toastStore.get()).toBe('定时任务清单还没读出来，过一会儿再试');
  expect(allowed.checked).toBe(before);
});

test('a task opened before the assistant has said where it works takes that folder', async () => {
  function OpenedEarly() {
    const store = useAssistantStore();
    const [opened] = useState(() => ({ ...blankDraft(store.get()), cwd: '' }));
    return <TaskEditor opened={opened} />;
  }
  await showWithAssistant(<OpenedEarly />);
  await doing(() =>
    fireEvent.input(screen.getByRole('textbox', { name: '名字' }), { target: { value: '巡检' } }),
  );
  await doing(() =>
    fireEvent.input(screen.getByRole('textbox', { name: '每次要它做什么' }), { target: { value: '查系统' } }),
  );
  expect(
    screen.getByRole<HTMLSelectElement>('combobox', { name: '在哪个文件夹' }).selectedOptions[0]?.text,
  ).toBe('默认工作区');
  expect(screen.getByRole<HTMLButtonElement>('button', { name: '创建' }).disabled).toBe(false);
});
