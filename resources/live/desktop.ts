// The desktop behind the relay: its picture, and the two tools that turn to the user. The model knows
// the arguments of the server's own `screenshot` and `click`, so it supplies them whole.
import type { Peer } from '../lib/peer.ts';
import {
  objectSchema,
  optionalText,
  requiredText,
  textOf,
  textSchema,
  type Arguments,
  type ToolResult,
} from '../lib/tools.ts';
import { fieldsSchema, MESSAGE_SCHEMA, NOT_FILLED, readFields, type Ask } from './ask.ts';
import { takeoverCheck } from './takeover.ts';
import type { CallServer, Picture, Surface } from './surface.ts';

const APP_SCHEMA = textSchema('应用的名字，显示在卡片上');
const argumentsOf = (tool: string, purpose: string) => ({
  type: 'object',
  additionalProperties: true,
  description: `${tool} 工具的参数，${purpose}`,
});

const SCAN = {
  name: 'ask_user_scan',
  description: '把桌面应用里带二维码的窗口放进对话里请用户用手机扫，等到用户说扫好了才返回。',
  inputSchema: objectSchema(
    { message: MESSAGE_SCHEMA, app: APP_SCHEMA, screenshot: argumentsOf('screenshot', '用来只截那个窗口') },
    ['message', 'app'],
  ),
};

const FORM = {
  name: 'ask_user',
  description: '在对话里向用户要账号、验证码、密码这类信息，并填进桌面应用的输入框。填的内容不会返回给你。',
  inputSchema: objectSchema(
    {
      message: MESSAGE_SCHEMA,
      app: APP_SCHEMA,
      fields: fieldsSchema({ click: argumentsOf('click', '用来点中这个输入框') }),
    },
    ['message', 'app', 'fields'],
  ),
};

function requiredObject(given: Arguments, name: string): Arguments {
  const value = given[name];
  if (typeof value !== 'object' || value === null) throw new Error(`缺少参数 ${name}`);
  return value as Arguments;
}

function imageIn({ content = [] }: ToolResult): Picture['image'] | undefined {
  const { data, mimeType } = content.find((part) => part.type === 'image') ?? {};
  return data ? { data, mimeType } : undefined;
}

export function desktopSurface(server: CallServer, agent: Peer): Surface {
  async function use(tool: string, given: Arguments): Promise<ToolResult> {
    const result = await server(tool, given);
    if (result.isError) throw new Error(textOf(result));
    return result;
  }

  async function screenshot(given: Arguments = {}): Promise<Picture> {
    const image = imageIn(await use('screenshot', given));
    if (!image) throw new Error('没截到图');
    return { image };
  }

  const cardOf = (given: Arguments) => ({
    message: requiredText(given, 'message'),
    app: optionalText(given, 'app'),
  });

  async function scan(given: Arguments, ask: Ask) {
    const look = () => screenshot(given.screenshot ? requiredObject(given, 'screenshot') : {});
    return (await ask.watch('qr', cardOf(given), await look(), look)) ? '用户说扫好了。' : '用户没有扫码。';
  }

  async function form(given: Arguments, ask: Ask) {
    const asked = readFields(given, (field) => ({ click: requiredObject(field, 'click') }));
    const fields = await ask.form(cardOf(given), asked);
    if (!fields) return NOT_FILLED;
    for (const { click, value } of fields) {
      await use('click', click);
      await use('type', { text: value });
    }
    return '用户给的内容已经填进输入框。';
  }

  return {
    tools: [
      { definition: SCAN, run: scan },
      { definition: FORM, run: form },
    ],

    objection: takeoverCheck(agent),

    async pictureAfter(step, result) {
      const app = step.arguments?.app;
      const image = imageIn(result) ?? (await screenshot()).image;
      return { image, title: typeof app === 'string' ? app : undefined };
    },

    filesOf: () => [],
  };
}
