// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, test } from 'vitest';

afterEach(cleanup);

function Later() {
  const [shown, setShown] = useState(false);
  const [count, setCount] = useState(0);
  return (
    <>
      <button onClick={() => setShown(true)}>show</button>
      <button onClick={() => setCount(count + 1)}>redraw {count}</button>
      {shown && <input aria-label="later" autoFocus />}
    </>
  );
}

test('an element with autoFocus added later takes the focus once, not again at each drawing', () => {
  render(<Later />);
  fireEvent.click(screen.getByText('show'));
  expect(document.activeElement).toBe(screen.getByLabelText('later'));
  screen.getByText(/redraw/).focus();
  fireEvent.click(screen.getByText(/redraw/));
  expect(document.activeElement).toBe(screen.getByText('redraw 1'));
});

function DigitsOnly({ multiline }: { multiline: boolean }) {
  const [digits, setDigits] = useState('12');
  const keep = (typed: string) => /^\d*$/.test(typed) && setDigits(typed);
  return multiline ? (
    <textarea aria-label="box" value={digits} onChange={(event) => keep(event.target.value)} />
  ) : (
    <input aria-label="box" value={digits} onChange={(event) => keep(event.target.value)} />
  );
}

test.each([false, true])(
  'a controlled box shows its value, not what its handler refused (multiline %s)',
  async (multiline) => {
    render(<DigitsOnly multiline={multiline} />);
    const box = screen.getByLabelText<HTMLInputElement>('box');
    for (const [typed, shown] of [
      ['123', '123'],
      ['123a', '123'],
      ['123b', '123'],
      ['1234', '1234'],
    ]) {
      await act(async () => {
        fireEvent.input(box, { target: { value: typed } });
        await new Promise((resolve) => setTimeout(resolve));
      });
      expect(box.value).toBe(shown);
    }
  },
);
