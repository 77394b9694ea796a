// The image tool server: MCP on standard input and output, with the one tool `generate_image`.
import { METHOD_NOT_FOUND, Peer, type Message } from '../lib/peer.ts';
import {
  objectSchema,
  optionalText,
  requiredText,
  resultOf,
  textSchema,
  type ToolCall,
} from '../lib/tools.ts';
import { generateImage } from './generate.ts';

const TOOL = {
  name: 'generate_image',
  description: '按文字描述生成一张图片，保存到用户的电脑上，并直接显示在对话里。',
  inputSchema: objectSchema(
    {
      prompt: textSchema('画面的完整描述：主体、风格、构图、要出现的文字'),
      size: textSchema('1024x1024（默认）、1536x1024（横图）或 1024x1536（竖图）'),
    },
    ['prompt'],
  ),
};

async function draw({ name, arguments: given = {} }: ToolCall) {
  if (name !== TOOL.name) throw new Error(`没有这个工具：${name}`);
  return `已生成并保存：${await generateImage(requiredText(given, 'prompt'), optionalText(given, 'size'))}`;
}

async function answerTo({ method, params }: Message): Promise<Message> {
  switch (method) {
    case 'initialize': {
      const serverInfo = { name: 'imagegen', version: '1' };
      return { result: { protocolVersion: '2025-06-18', capabilities: { tools: {} }, serverInfo } };
    }
    case 'ping':
      return { result: {} };
    case 'tools/list':
      return { result: { tools: [TOOL] } };
    case 'tools/call':
      return { result: await resultOf(() => draw(params as ToolCall)) };
    default:
      return { error: { code: METHOD_NOT_FOUND, message: `unknown method ${method}` } };
  }
}

const agent = new Peer(process.stdin, process.stdout);
agent.onMessage = async (message) => {
  if (message.id !== undefined && message.method)
    agent.send({ id: message.id, ...(await answerTo(message)) });
};
