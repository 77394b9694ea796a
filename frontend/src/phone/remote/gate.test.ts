// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import type { Item } from '../../assistant/items';
import { said, startPhone } from './testing';

vi.mock('./shrink', () => ({ shrink: async (data: string) => ({ data }) }));

const SECRET = '/home/user/.ssh/id_rsa';

const change = (path: string, status: 'completed' | 'declined'): Item => ({
  type: 'fileChange',
  id: path,
  status,
  changes: [{ path, kind: 'add', diff: '' }],
});

const THREADS: Record<string, Item[]> = {
  a: [
    said(
      'links',
      '[报告](out/report.pdf) [文件夹](/data/shared) [盘](file:///C:/我的%20文档/a.txt) [家](~/notes.md)',
    ),
    said(
      'pictures',
      '![图](chart.png) ![远](~/photo.png) [共享](file:////server/x.txt) [网页](https://a.example/b)',
    ),
    said('mentions', `见 ${SECRET} 和 \`[代码](${SECRET})\`\n\n\`\`\`\n[块](${SECRET})\n\`\`\``),
    change('/work/a/made.txt', 'completed'),
    change('/work/a/declined.txt', 'declined'),
    {
      type: 'userMessage',
      id: 'user',
      content: [
        { type: 'text', text: `[我写的](${SECRET}) ![](/private.png)`, text_elements: [] },
        { type: 'localImage', path: '/pasted/1.png' },
        { type: 'image', url: 'data:image/png;base64,inline' },
      ],
    },
    {
      type: 'commandExecution',
      id: 'cat',
      command: 'cat',
      cwd: '/',
      status: 'completed',
      aggregatedOutput: `[x](${SECRET})`,
    },
    {
      type: 'mcpToolCall',
      id: 'call:1',
      server: 'playwright',
      tool: 'shot',
      arguments: { path: '/private.png' },
      status: 'completed',
      result: {
        content: [
          { type: 'text', text: `[x](${SECRET}) /shots/page.png` },
          { type: 'image', mimeType: 'image/jpeg', data: 'shot' },
        ],
      },
    },
  ],
  b: [said('other', '[别的](/work/b/other.txt)')],
};

const start = () =>
  startPhone(THREADS, {
    remote_read_file: (args) => args,
    assistant_read_image: ({ path }) => `read ${path}`,
    assistant_file_info: ({ paths }) => paths.map((path: string) => ({ path, name: path, kind: 'image' })),
    artifact_version_path: ({ path, id }) => `/copies${path}@${id}`,
  });

describe('files', () => {
  it('hands over what the agent linked to or made in that thread', async () => {
    const { call } = await start();
    for (const [href, path] of [
      ['out/report.pdf', '/work/a/out/report.pdf'],
      [' ./out/report.pdf ', '/work/a/out/report.pdf'],
      ['file://localhost/work/a/out/%72eport.pdf', '/work/a/out/report.pdf'],
      ['C:/我的 文档/a.txt', 'C:/我的 文档/a.txt'],
      ['~/notes.md', '~/notes.md'],
      ['made.txt', '/work/a/made.txt'],
    ]) {
      expect(await call('file', { thread: 'a', href }), href).toMatchObject({ path });
    }
  });

  it('refuses everything else without touching the disk', async () => {
    const { call, called } = await start();
    for (const href of [
      SECRET,
      `file://${SECRET}`,
      '~/.ssh/id_rsa',
      `out/report.pdf/../../../..${SECRET}`,
      'out/%2e%2e/out/report.pdf',
      'out/report.pdf.bak',
      'out/report.pdf:secret',
      'out/report.pdf\0',
      'out/report.pd',
      'OUT/report.pdf',
      'out',
      '/data/shared/inside.txt',
      'chart.png',
      'declined.txt',
      '/work/b/other.txt',
      'file:////server/x.txt',
      '\\\\server\\x.txt',
      'https://a.example/b',
      'file://',
    ]) {
      for (const version of [undefined, 'v1']) {
        await expect(call('file', { thread: 'a', href, version }), href).rejects.toThrow(
          '这个文件不在会话里',
        );
      }
    }
    for (const thread of ['b', 'unknown', '__proto__', 'constructor']) {
      await expect(call('file', { thread, href: '/work/a/made.txt' })).rejects.toThrow();
    }
    await expect(call('file', { thread: 'a', href: ['made.txt'] })).rejects.toThrow('缺少文件');
    expect([...called('remote_read_file'), ...called('artifact_version_path')]).toEqual([]);
  });

  it('holds the range within bounds, and extracts a version once', async () => {
    const { call, called } = await start();
    const read = (more: object) => call('file', { thread: 'a', href: 'made.txt', ...more });
    expect(await read({ offset: -5, len: 10_000_000 })).toMatchObject({ offset: 0, len: 2_097_152 });
    expect(await read({ offset: 7.9, len: 'all' })).toMatchObject({ offset: 7, len: 0 });
    await read({ version: 'v1' });
    expect(await read({ version: 'v1' })).toMatchObject({ path: '/copies/work/a/made.txt@v1' });
    expect(called('artifact_version_path')).toHaveLength(1);
  });
});

describe('pictures', () => {
  it('are those that a conversation shows', async () => {
    const { call, called } = await start();
    await call('open', { thread: 'a' });
    for (const path of [
      SECRET,
      '/private.png',
      '/work/a/out/report.pdf',
      '/shots/../private.png',
      'chart.png',
      '~',
    ]) {
      await expect(call('image', { path }), path).rejects.toThrow('这张图不在会话里');
    }
    await expect(call('artifacts.thumb', { thread: 'a', path: '/private.png' })).rejects.toThrow(
      '不在会话的产出里',
    );
    await expect(call('image', { expert: '../x' })).rejects.toThrow('这位专家没有头像');
    expect(called('assistant_read_image')).toEqual([]);

    for (const path of ['/pasted/1.png', '/shots/page.png', '/work/a/chart.png', '/home/user/photo.png']) {
      expect(await call('image', { path })).toEqual({ data: `read ${path}` });
    }
    expect(await call('image', { path: '~/photo.png' })).toEqual({ data: 'read /home/user/photo.png' });
    expect(await call('artifacts.thumb', { thread: 'a', path: '/work/a/made.txt' })).toEqual({
      data: 'read /work/a/made.txt',
    });
  });

  it('travel as references until they are asked for', async () => {
    const { call } = await start();
    const sent = JSON.stringify(await call('open', { thread: 'a' }));
    expect(sent).not.toMatch(/inline|"data"/);
    const references = [...sent.matchAll(/"ref":"([^"]+)"/g)].map(([, ref]) => ref);
    expect(await Promise.all(references.map((ref) => call('image', { ref })))).toEqual([
      { data: 'data:image/png;base64,inline' },
      { data: 'data:image/jpeg;base64,shot' },
    ]);
    await expect(call('image', { ref: 'a:user:u1' })).rejects.toThrow('这张图已经不在了');
  });
});
