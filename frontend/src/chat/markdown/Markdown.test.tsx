// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, expect, test } from 'vitest';
import { fakeShell } from '../../bridge/testing';
import { toastStore } from '../../lib/toast';
import { ThreadFolder } from '../threadFolder';
import { Markdown } from './Markdown';
import { loadMarkdown, localLinks, parseMarkdown, type Parsed } from '../../lib/markdown';

beforeAll(loadMarkdown);
afterEach(cleanup);

const draw = ({ blocks }: Parsed) =>
  render(
    <ThreadFolder.Provider value="D:\work">
      <Markdown blocks={blocks} />
    </ThreadFolder.Provider>,
  ).container;

const DOCUMENT = `# 汇总
第一行
第二行 **注意：**正文 &amp; \`a &amp; b\`

1. 一

2. 二
   - 内层

   续写

| 地区 | 金额 |
|:--|--:|
| 华东 | 61 |

\`\`\`py
a = 1

# 不是标题
\`\`\`
> 引用
见 https://a.example/x，再说

标题
===
- [x] 做完
`;

test('draws GitHub Markdown with single line breaks, aligned tables and bold beside Chinese punctuation', () => {
  const page = draw(parseMarkdown(DOCUMENT));
  expect(page.querySelector('p')?.innerHTML).toBe(
    '第一行<br>第二行 <strong>注意：</strong>正文 &amp; <code>a &amp;amp; b</code>',
  );
  expect(screen.getByText('61').style.textAlign).toBe('right');
  expect(page.querySelector('pre')?.textContent).toBe('a = 1\n\n# 不是标题\n');
  expect(screen.getByRole('link').getAttribute('href')).toBe('https://a.example/x');
  expect(page.querySelector('input')?.checked).toBe(true);
});

test.each([
  ['plain', DOCUMENT],
  ['with Windows line ends', DOCUMENT.replaceAll('\n', '\r\n')],
  ['with a late link definition', `[前][r]\n\n${DOCUMENT}\n[r]: https://a.example\n\n[后][r]`],
])('a text that arrives letter by letter ends as the whole text would: %s', (_name, text) => {
  let parsed = parseMarkdown('');
  for (let length = 1; length <= text.length; length++) parsed = parseMarkdown(text.slice(0, length), parsed);
  expect(draw(parsed).innerHTML).toBe(draw(parseMarkdown(text)).innerHTML);
});

test('finished blocks are not read again, unless the text was replaced', () => {
  const before = parseMarkdown(DOCUMENT);
  const after = parseMarkdown(`${DOCUMENT}\n更多`, before);
  const table = before.blocks.find((block) => block.type === 'table');
  expect(after.blocks).toContain(table);
  expect(parseMarkdown('别的', after).blocks).toHaveLength(1);
});

test('a hostile answer runs, loads and opens nothing', async () => {
  const { calls } = fakeShell();
  const page = draw(
    parseMarkdown(String.raw`<script>alert(1)</script>

文字 <img src=x onerror=alert(1)> [js](javascript:alert(1)) [JS](<  JaVaScRiPt:alert(1)>) [data](data:text/html,x)
[share](\\evil\share\a.exe) [slashes](//evil/a) [file](file:////evil/a) [encoded](file://%5C%5Cevil/a)
![](\\evil\share\a.png) ![](file:////evil/a.png) ![](javascript:alert(1))`),
  );
  expect(page.querySelector('script, img')).toBeNull();
  expect(page.textContent).toContain('<script>alert(1)</script>文字 <img src=x onerror=alert(1)>');
  const links = screen.getAllByRole('link');
  expect(links.map((link) => link.textContent)).toEqual(['share', 'slashes', 'file', 'encoded']);
  for (const link of links) {
    toastStore.set(null);
    await act(async () => fireEvent.click(link));
    expect([link.getAttribute('href'), toastStore.get()]).toEqual(['#', expect.stringContaining('网络共享')]);
  }
  expect(calls).toEqual([]);
});

test.each([
  ['./out/报告.pdf', String.raw`D:\work/out/报告.pdf`],
  ['file://localhost/C:/a%20b/c.txt', 'C:/a b/c.txt'],
  [String.raw`C:\Users\me\.cache\_a.txt`, String.raw`C:\Users\me\.cache\_a.txt`],
  [String.raw`<C:\\My Files\\a.txt>`, String.raw`C:\My Files\a.txt`],
  [String.raw`\\?\C:\a.txt`, String.raw`\\?\C:\a.txt`],
  ['~/a.txt', '~/a.txt'],
])('a click on a link to %s opens its path', (address, path) => {
  const { calls } = fakeShell({ assistant_open_path: () => null });
  draw(parseMarkdown(`[文件](${address})`));
  fireEvent.click(screen.getByRole('link'));
  expect(calls).toEqual([{ command: 'assistant_open_path', args: { path, reveal: false } }]);
});

test('the linked files of an answer leave out pictures, web addresses and repeats', () => {
  const { blocks } = parseMarkdown(
    '- [**报告**](a.pdf) [又](a.pdf) ![图](b.png) [网](https://a.example) [话](tel:1) [锚](#a)\n\n|x|\n|-|\n|[表](c.xlsx)|',
  );
  expect(localLinks(blocks)).toEqual([
    { address: 'a.pdf', text: '报告' },
    { address: 'c.xlsx', text: '表' },
  ]);
});
