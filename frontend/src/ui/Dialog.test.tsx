// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, test } from 'vitest';
import { Dialog } from './Dialog';

afterEach(cleanup);

function Nested() {
  const [depth, setDepth] = useState(0);
  return (
    <>
      <button onClick={() => setDepth(2)}>open</button>
      {depth > 0 && (
        <Dialog title="outer" onClose={() => setDepth(0)}>
          {depth > 1 && (
            <Dialog title="inner" onClose={() => setDepth(1)} actions={<button>last</button>}>
              text
            </Dialog>
          )}
        </Dialog>
      )}
    </>
  );
}

function openBoth() {
  render(<Nested />);
  screen.getByText('open').focus();
  fireEvent.click(screen.getByText('open'));
}

const titles = () =>
  screen
    .queryAllByRole('heading')
    .map((heading) => heading.textContent)
    .sort();

test('Escape closes only the topmost dialog, never while composing, and the focus returns', () => {
  openBoth();
  fireEvent.keyDown(document.body, { key: 'Escape', isComposing: true });
  expect(titles()).toEqual(['inner', 'outer']);
  fireEvent.keyDown(document.body, { key: 'Escape' });
  expect(titles()).toEqual(['outer']);
  fireEvent.keyDown(document.body, { key: 'Escape' });
  expect(titles()).toEqual([]);
  expect(document.activeElement).toBe(screen.getByText('open'));
});

test('Tab stays inside, and only a press on the backdrop itself closes', () => {
  openBoth();
  const inner = screen.getByRole('dialog', { name: 'inner' });
  screen.getByText('last').focus();
  fireEvent.keyDown(screen.getByText('last'), { key: 'Tab' });
  expect(document.activeElement).toBe(inner.querySelector('button'));
  fireEvent.mouseDown(inner);
  expect(titles()).toEqual(['inner', 'outer']);
  fireEvent.mouseDown(inner.parentElement!);
  expect(titles()).toEqual(['outer']);
});
