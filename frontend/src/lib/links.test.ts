import { expect, test } from 'vitest';
import cases from '../../../base/local_paths.json';
import { isNetworkPath, resolveLink } from './links';

// The native side judges the same table, so that what is drawn is what may be read.
test('only a place on a drive is local once Windows has resolved the path', () => {
  expect(cases.local.filter(isNetworkPath)).toEqual([]);
  expect(cases.elsewhere.filter((path) => !isNetworkPath(path))).toEqual([]);
});

test('a link that resolves to a share leads nowhere', () => {
  expect(resolveLink('file:////./C:/../UNC/host/share/x.png', 'D:\\work')).toBeNull();
  expect(resolveLink('file:///%5C%5C.%5CC:%5C..%5CUNC%5Chost%5Cshare%5Cx.png', '')).toBeNull();
});
