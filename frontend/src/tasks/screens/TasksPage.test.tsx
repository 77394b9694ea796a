// @vitest-environment jsdom
import { screen } from '@testing-library/react';
import { expect, test } from 'vitest';
import { showWithAssistant } from '../../chat/testing';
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
