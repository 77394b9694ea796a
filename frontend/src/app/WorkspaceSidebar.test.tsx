// @vitest-environment jsdom
import { screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { button, doing, showWithAssistant } from '../chat/testing';
import { WorkspaceSidebar } from './WorkspaceSidebar';

test.each([
  ['the experts are read', 'assistant_skill_list', () => []],
  ['the tasks are read', 'assistant_tasks_load', () => ({})],
  ['a task file that cannot be read has failed', 'assistant_tasks_load', () => Promise.reject('读不出来')],
])(
  'the sidebar draws its sections once %s, so that no button moves after it was drawn',
  async (_, command, answer) => {
    const reading = Promise.withResolvers();
    await showWithAssistant(<WorkspaceSidebar hidden={false} />, {
      [command]: () => reading.promise.then(answer),
    });
    expect(screen.queryByRole('button', { name: '添加文件夹作为项目' })).toBeNull();
    screen.getByText('正在加载…');

    await doing(() => reading.resolve(null));
    button('添加文件夹作为项目');
    expect(screen.queryByText('正在加载…')).toBeNull();
  },
);
