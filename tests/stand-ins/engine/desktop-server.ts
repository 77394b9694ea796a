// A stand-in for the desktop tool server, which is not in any registry. It operates a make-believe
// window with two boxes: `click` {box} picks one, `type` {text} fills it, `read_window_text` reads both.
import { createInterface } from 'node:readline';
import { png } from '../lib/png.ts';

type Given = Record<string, string>;

const boxes: Given = { account: '', password: '' };
let focused = '';

const said = (text: string) => ({ content: [{ type: 'text', text }] });
const refused = (text: string) => ({ ...said(text), isError: true });

const TOOLS: Record<string, (given: Given) => object> = {
  doctor: () => said(JSON.stringify({ checks: [{ id: 'platform', status: 'pass', summary: 'stand-in' }] })),
  screenshot: () =>
    process.argv.includes('--blind')
      ? refused('no display')
      : { content: [{ type: 'image', mimeType: 'image/png', data: png(320, 200).toString('base64') }] },
  click: ({ box = '' }) => (box in boxes ? said(`clicked ${(focused = box)}`) : refused('no such box')),
  type({ text = '' }) {
    boxes[focused] += text;
    console.error(`typed ${text}`);
    return said(`typed ${text}`);
  },
  read_window_text: () => ({ ...said(JSON.stringify(boxes)), structuredContent: boxes }),
  /** Lets a test see what was typed without saying it. */
  password_length: () => said(String(boxes.password?.length)),
  /** Asks the agent a question of its own, which quotes the boxes. */
  ask_agent() {
    const question = { message: JSON.stringify(boxes), requestedSchema: { type: 'object', properties: {} } };
    console.log(
      JSON.stringify({ jsonrpc: '2.0', id: 'stand-in-1', method: 'elicitation/create', params: question }),
    );
    return said('asked');
  },
  /** Refused as a system refuses a program that may not drive another. */
  locked: () => refused('permission denied: accessibility not granted'),
  /** Answers as after the user stopped desktop control. */
  stopped: () => refused('stopped_by_user'),
  crash: () => process.exit(3),
};

const METHODS: Record<string, (params: { name: string; arguments: Given }) => object> = {
  initialize: () => ({
    protocolVersion: '2025-06-18',
    capabilities: { tools: {} },
    serverInfo: { name: 'desktop stand-in', version: '0' },
  }),
  'tools/list': () => ({
    tools: Object.keys(TOOLS).map((name) => ({ name, inputSchema: { type: 'object' } })),
  }),
  'tools/call': (call) => TOOLS[call.name]?.(call.arguments) ?? refused('no such tool'),
  'resources/read': () => ({ contents: [{ uri: 'window:boxes', text: JSON.stringify(boxes) }] }),
};

console.log('desktop stand-in ready');
for await (const line of createInterface({ input: process.stdin })) {
  const { id, method, params } = JSON.parse(line);
  if (id !== undefined && method !== undefined)
    console.log(JSON.stringify({ jsonrpc: '2.0', id, result: METHODS[method]?.(params) ?? {} }));
}
