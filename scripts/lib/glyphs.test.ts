import { expect, test } from 'vitest';
import { characterList, interfaceCharacters, missingCharacters, showsText } from './glyphs.ts';

const sources = [
  { file: 'frontend/src/app/Title.tsx', text: "<h1>连接</h1> {'—'}" },
  { file: 'desktop/proxy/errors.cpp', text: 'fail("连接失败");' },
];
const list = characterList(interfaceCharacters(sources));

test('the list holds printable ASCII and every other character of the sources, once, in order', () => {
  const characters = interfaceCharacters(sources);
  expect(characters.slice(0, 3)).toEqual([' ', '!', '"']);
  expect(characters.slice(95)).toEqual(['—', '失', '接', '败', '连']);
  expect(list.split('\n').map((line) => [...line].length)).toEqual([64, 36, 0]);
  expect(missingCharacters(list, sources)).toEqual([]);
});

test('a character that the list lacks is named, with the file that shows it', () => {
  const gained = [...sources, { file: 'frontend/src/settings/About.tsx', text: '<p>已连接 🔒</p>' }];
  expect(missingCharacters(list, gained)).toEqual([
    '"已" (U+5DF2) in frontend/src/settings/About.tsx',
    '"🔒" (U+1F512) in frontend/src/settings/About.tsx',
  ]);
});

test.each([
  ['frontend/src/app/Title.tsx', true],
  ['frontend/src/ui/tokens.css', true],
  ['desktop/proxy/errors.h', true],
  ['frontend/src/app/Title.test.tsx', false],
  ['frontend/src/chat/testing.tsx', false],
  ['platform/testing/test_child.cpp', false],
  ['desktop/proxy/errors_test.cpp', false],
  ['platform/linux/ui/fonts/characters.txt', false],
])('%s reaches the page: %s', (file, shown) => {
  expect(showsText(file)).toBe(shown);
});
