import { afterEach, expect, test, vi } from 'vitest';
import { fontWait, fontsLoaded } from './page';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

async function settledAfter(ready: Promise<unknown>, wait: number) {
  vi.useFakeTimers();
  vi.stubGlobal('document', { fonts: { ready } });
  let settled = false;
  void fontsLoaded().then(() => (settled = true));
  await vi.advanceTimersByTimeAsync(wait);
  return settled;
}

test('the first render goes on once the fonts are loaded, or at once when none are loading', async () => {
  expect(await settledAfter(Promise.resolve(), 0)).toBe(true);
  let loaded!: () => void;
  const loading = new Promise<void>((resolve) => (loaded = resolve));
  vi.useFakeTimers();
  vi.stubGlobal('document', { fonts: { ready: loading } });
  let settled = false;
  void fontsLoaded().then(() => (settled = true));
  await vi.advanceTimersByTimeAsync(fontWait / 2);
  expect(settled).toBe(false);
  loaded();
  await vi.advanceTimersByTimeAsync(0);
  expect(settled).toBe(true);
});

test('a face that never finishes loading keeps the window blank for a second at most', async () => {
  const never = new Promise(() => {});
  expect(await settledAfter(never, fontWait - 1)).toBe(false);
  expect(await settledAfter(never, fontWait)).toBe(true);
});
