import { expect, test } from 'vitest';
import { isNoInviteCode, readInviteCode } from './inviteCode';

test.each([
  [' 123-456 ', '123456'],
  ['https://zelvik.example/i?c=123456', '123456'],
  ['https://zelvik.example/I.HTML#123456&x', '123456'],
  ['我的邀请码：123 456，快来', '123456'],
  ['012345', null],
  ['1234567', null],
  ['https://zelvik.example/i?c=1234567', null],
  ['邀请码 012345', null],
  ['订单号 123456', null],
])('reads %s as %s', (text, code) => expect(readInviteCode(text)).toBe(code));

test('warns only when more typing cannot give a code', () => {
  expect(['', '12 3', '123456', '12a', '012345', '1234567'].filter(isNoInviteCode)).toEqual([
    '12a',
    '012345',
    '1234567',
  ]);
});
