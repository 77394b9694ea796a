import { expect, test } from 'vitest';
import { fakeShell } from '../bridge/testing';
import { readPicture } from './pictures';

test('pictures are read once; the least recently used leaves first, and failures are not kept', async () => {
  const { calls } = fakeShell({
    assistant_read_image: ({ path }) => (path === 'gone' ? Promise.reject('找不到') : `data:${path}`),
  });
  const readsOf = async (path: string, version?: number) => {
    const before = calls.length;
    await Promise.allSettled([readPicture(path, version), readPicture(path, version)]);
    return calls.length - before;
  };
  for (let index = 0; index < 40; index++) expect(await readsOf(`p${index}`)).toBe(1);
  expect(await readsOf('p0')).toBe(0);
  expect(await readsOf('p0', 2)).toBe(1);
  expect([await readsOf('p0'), await readsOf('p1')]).toEqual([0, 1]);
  expect([await readsOf('gone'), await readsOf('gone')]).toEqual([1, 1]);
});
