import { expect, test } from 'vitest';
import type { Item, McpToolCall } from './items';
import { groupItems } from './groups';
import { describeStep, finishedHeading, liveHeading, stepText } from './steps';
import { toolOutput } from './toolResults';

const item = (type: string, fields: object = {}) =>
  ({ type, id: type, status: 'completed', ...fields }) as Item;
const command = (fields: object) =>
  item('commandExecution', { command: "bash -lc 'cd /x && cat a.txt'", ...fields });
const toolCall = (server: string, tool: string, fields: object = {}) =>
  item('mcpToolCall', { server, tool, ...fields }) as McpToolCall;
const modelTool = (tool: string, fields: object = {}) =>
  item('dynamicToolCall', { id: tool, tool, ...fields });

test('steps fold together across hidden items; the debug view shows each item alone', () => {
  const items = [
    item('userMessage'),
    item('reasoning'),
    item('contextCompaction'),
    modelTool('schedule_task', { arguments: { action: 'list' } }),
    modelTool('save_expert', { success: false }),
    modelTool('web_data'),
    modelTool('publish_web', { success: false, contentItems: [{ text: '没发布成：太大' }] }),
    item('_review'),
    modelTool('ask_user', { success: false }),
  ];
  expect(groupItems(items, false).map((group) => `${group.key} ${group.items.length}`)).toEqual([
    'userMessage 1',
    'steps-reasoning 2',
    'publish_web 1',
    'steps-_review 1',
    'ask_user 1',
  ]);
  expect(groupItems(items, true)).toHaveLength(items.length);
});

test.each([
  [command({ exitCode: 0 }), '查看文件内容 a.txt', 'done'],
  [command({ exitCode: 2 }), '查看文件内容 a.txt', 'failed'],
  [
    item('fileChange', {
      status: 'declined',
      changes: [...'abcde'].map((name) => ({ path: `D:\\x\\${name}` })),
    }),
    '修改文件 a、b、c 等 5 个文件',
    'declined',
  ],
  [
    toolCall('playwright', 'browser_type', { arguments: { url: ' ', text: `一\n ${'字'.repeat(60)}` } }),
    `用浏览器输入文字 一 ${'字'.repeat(46)}…`,
    'done',
  ],
  [
    toolCall('computer', 'ask_user', { arguments: { title: '登录' }, status: 'inProgress' }),
    '请你填写 登录',
    'running',
  ],
  [toolCall('maps', 'route', { result: { isError: true } }), 'maps · route', 'failed'],
  [item('subAgentActivity', { kind: 'new' }), '和子助手协作', 'done'],
])('step %# is described', (described, text, status) => {
  const step = describeStep(described)!;
  expect([stepText(step), step.status]).toEqual([text, status]);
});

test('the heading of a group says what runs, or how it went', () => {
  const thought = item('reasoning');
  const items = [
    thought,
    command({ status: 'declined' }),
    toolCall('computer', 'click', { status: 'inProgress' }),
  ];
  expect([liveHeading(items, true), liveHeading(items, false), liveHeading([thought], false)]).toEqual([
    '等待你的确认…',
    '正在桌面上点击…',
    '正在思考…',
  ]);
  const stopped = command({ status: 'stopped' });
  expect([
    finishedHeading([
      command({}),
      command({ status: 'declined' }),
      stopped,
      command({ status: 'inProgress' }),
    ]),
    finishedHeading([thought, command({ status: 'declined' }), stopped]),
    finishedHeading([thought]),
  ]).toEqual([
    '完成了 1 个步骤，1 个没成功，1 个已停止，1 个还在进行',
    '1 个步骤没成功，1 个已停止',
    '思考了一下',
  ]);
});

test("a tool's pictures are found in all their forms, but never on the web or a network share", () => {
  const text = String.raw`已生成并保存：C:\My Pictures\猫.png
see ~/a.jpg, (/tmp/b.webp) ~/a.jpg https://a.example/c.png //evil/d.png \\evil\e.png img/f.png //./C:/../UNC/evil/h.png`;
  const nested = {
    content: [{ type: 'image', data: 'AA', mimeType: 'image/gif' }],
    structuredContent: { path: '\\\\evil\\g.png' },
  };
  const result = {
    structuredContent: { path: '/s.png' },
    content: [
      { type: 'text', text },
      { type: 'text', text: JSON.stringify(nested) },
    ],
  };
  expect(toolOutput(toolCall('imagegen', 'generate_image', { result }))).toEqual({
    pictures: ['data:image/gif;base64,AA'],
    paths: ['/s.png', 'C:\\My Pictures\\猫.png', '~/a.jpg', '/tmp/b.webp'],
    texts: [text],
  });
});
