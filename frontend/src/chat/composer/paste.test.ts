// @vitest-environment jsdom
import { expect, test, vi } from 'vitest';
import { toastStore } from '../../lib/toast';
import { attachPasted } from './paste';

const picture = new File(['hi'], 'image.jpeg', { type: 'image/jpeg' });
const sheet = new File(['hi'], '表.xlsx');

async function paste(files: File[], text: string, failure?: string) {
  const attached: string[] = [];
  const preventDefault = vi.fn();
  const clipboardData = { files, getData: () => text } as unknown as DataTransfer;
  await attachPasted(
    { clipboardData, preventDefault },
    {
      pasteImage: async (base64, ext) => void attached.push(`${ext} ${base64}`),
      pasteFile: async (name) => (failure ? Promise.reject(failure) : void attached.push(name)),
    },
  );
  return { attached, textPasted: preventDefault.mock.calls.length === 0 };
}

test.each([
  ['a screenshot', [picture], '', ['jpeg aGk='], false],
  ['copied files', [picture, sheet], '表.xlsx\r\nimage.jpeg', ['jpeg aGk=', '表.xlsx'], false],
  ['a part of a document', [picture, sheet], '华东\t61', ['jpeg aGk='], true],
  ['plain text', [], '你好', [], true],
])('pasting %s', async (_name, files, text, attached, textPasted) => {
  expect(await paste(files, text)).toEqual({ attached, textPasted });
});

test('a failed paste is explained, and the other files still arrive', async () => {
  expect((await paste([sheet, picture], '', 'NotFoundError')).attached).toEqual(['jpeg aGk=']);
  expect(toastStore.get()).toContain('「表.xlsx」粘贴不了');
  await paste([sheet], '', '文件超过 25 MB');
  expect(toastStore.get()).toBe('文件超过 25 MB');
});
