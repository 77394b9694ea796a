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

/** Three kinds of choice whose handler keeps the state as it is unless it is told to accept. */
function Choices({ accept }: { accept: boolean }) {
  const [on, setOn] = useState(false);
  const [city, setCity] = useState('新加坡');
  const [size, setSize] = useState('small');
  return (
    <>
      <input
        type="checkbox"
        role="switch"
        aria-label="switch"
        checked={on}
        onChange={() => accept && setOn(!on)}
      />
      <select aria-label="city" value={city} onChange={(event) => accept && setCity(event.target.value)}>
        <option>新加坡</option>
        <option>东京</option>
      </select>
      {['small', 'large'].map((value) => (
        <input
          key={value}
          type="radio"
          name="size"
          aria-label={value}
          checked={size === value}
          onChange={() => accept && setSize(value)}
        />
      ))}
    </>
  );
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve)));

test.each([false, true])(
  'a check box, a drop-down and a radio button show the state (accepted %s)',
  async (accept) => {
    render(<Choices accept={accept} />);
    const toggle = screen.getByRole<HTMLInputElement>('switch');
    const city = screen.getByLabelText<HTMLSelectElement>('city');
    const [small, large] = ['small', 'large'].map((size) => screen.getByLabelText<HTMLInputElement>(size));
    fireEvent.click(toggle);
    fireEvent.change(city, { target: { value: '东京' } });
    fireEvent.click(large!);
    await settle();
    expect([toggle.checked, city.value, small!.checked, large!.checked]).toEqual(
      accept ? [true, '东京', false, true] : [false, '新加坡', true, false],
    );
  },
);

function Counted({ onRef }: { onRef: (element: HTMLInputElement | null) => void }) {
  const [text, setText] = useState('');
  return (
    <input
      aria-label="counted"
      autoFocus
      ref={onRef}
      value={text}
      onChange={(event) => setText(event.target.value)}
    />
  );
}

test("the caller's ref is called once with the element and once with null, however often the box redraws", async () => {
  const calls: (HTMLInputElement | null)[] = [];
  const onRef = (element: HTMLInputElement | null) => void calls.push(element);
  const { unmount } = render(<Counted onRef={onRef} />);
  const box = screen.getByLabelText<HTMLInputElement>('counted');
  for (const typed of ['a', 'ab', 'abc']) fireEvent.input(box, { target: { value: typed } });
  await settle();
  expect([box.value, document.activeElement]).toEqual(['abc', box]);
  unmount();
  expect(calls).toEqual([box, null]);
});

function Accepting() {
  const [text, setText] = useState('');
  return <input aria-label="ime" value={text} onChange={(event) => setText(event.target.value)} />;
}

test('a composition that the handler accepts is never written back, with events sent as a browser sends them', async () => {
  render(<Accepting />);
  const box = screen.getByLabelText<HTMLInputElement>('ime');
  const { get, set } = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!;
  const written: string[] = [];
  Object.defineProperty(box, 'value', {
    get,
    set(value: string) {
      written.push(value);
      set!.call(this, value);
    },
  });
  const pause = () => new Promise((resolve) => setTimeout(resolve));
  // The input method: each step replaces the text, then the page's drawing and timers run.
  box.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true }));
  for (const text of ['n', 'ni', 'nih', '你好']) {
    set!.call(box, text);
    box.dispatchEvent(new InputEvent('input', { bubbles: true, isComposing: true, data: text }));
    await pause();
  }
  box.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true, data: '你好' }));
  await pause();
  expect([box.value, written]).toEqual(['你好', []]);
});
