// The browser behind the relay: its picture, and the three tools that turn to the user.
import { existsSync, statSync } from 'node:fs';
import { join, resolve, sep } from 'node:path';
import {
  objectSchema,
  optionalText,
  requiredText,
  textOf,
  textSchema,
  type Arguments,
} from '../lib/tools.ts';
import { fieldsSchema, MESSAGE_SCHEMA, NOT_FILLED, readFields, type Ask } from './ask.ts';
import { onPage, scripts } from './page.ts';
import type { CallServer, Surface } from './surface.ts';

const LOOK_AGAIN = '用 browser_snapshot 看看页面现在的样子。';
/** The server links to what it saved: "- [Snapshot](./page.yml)", "- New console entries: console.log#L1". */
const SAVED_FILE = /^- (?:\[[^\]]*\]\((.+)\)|New console entries: (.+)#L.*)$/gm;

/**
 * A page can put such a line into a result too, to name a network share or a file of the user's. The
 * server's own files lie in the working folder and were written during this run.
 */
const isServersOwn = (path: string) =>
  path.startsWith(join(process.cwd(), sep)) &&
  existsSync(path) &&
  statSync(path).mtimeMs >= performance.timeOrigin;

const element = (what: string) => textSchema(`${what}：页面快照里的 ref，或唯一的选择器`);

const SCAN = {
  name: 'browser_ask_user_scan',
  description: '把网页上的二维码放进对话里请用户用手机扫，等到扫完（页面跳转或二维码消失）才返回。',
  inputSchema: objectSchema(
    {
      message: MESSAGE_SCHEMA,
      target: element('二维码'),
      refresh: textSchema('二维码过期后才出现的刷新按钮的选择器，比如 text=点击刷新；它一出现就会被点'),
    },
    ['message', 'target'],
  ),
};

const FORM = {
  name: 'browser_ask_user',
  description: '在对话里向用户要手机号、账号、验证码、密码这类信息，并直接填进网页。填的内容不会返回给你。',
  inputSchema: objectSchema(
    {
      message: MESSAGE_SCHEMA,
      fields: fieldsSchema({ target: element('输入框') }),
      submit: element('填完要点的按钮'),
    },
    ['message', 'fields'],
  ),
};

const ACT = {
  name: 'browser_ask_user_act',
  description: '请用户亲自在浏览器窗口里完成一步（拖滑块、点图片验证码），等到做完才返回。',
  inputSchema: objectSchema({ message: MESSAGE_SCHEMA, target: element('做完就会消失的那个元素') }, [
    'message',
  ]),
};

export function browserSurface(server: CallServer): Surface {
  async function scan(given: Arguments, ask: Ask) {
    const message = requiredText(given, 'message');
    const target = requiredText(given, 'target');
    const refresh = optionalText(given, 'refresh');
    const first = await onPage(server, scripts.picture, target);
    const { url, title } = first;

    const scanned = await ask.watch('qr', { message, url, title }, first, async () => {
      if (refresh) await onPage(server, scripts.clickIfVisible, refresh);
      if (await onPage(server, scripts.movedOn, { url, target })) return 'done';
      return onPage(server, scripts.picture, target);
    });
    return scanned ? `用户扫完了，或者页面已经变了。${LOOK_AGAIN}` : '用户没有扫码。';
  }

  async function act(given: Arguments, ask: Ask) {
    const message = requiredText(given, 'message');
    const target = optionalText(given, 'target');
    await onPage(server, scripts.bringToFront, undefined);
    const first = await onPage(server, scripts.picture, undefined);
    const { url, title } = first;
    if (await onPage(server, scripts.movedOn, { url, target })) throw new Error(`页面上看不到 ${target}`);

    const done = await ask.watch('act', { message, url, title }, first, async () =>
      (await onPage(server, scripts.movedOn, { url, target }))
        ? 'done'
        : onPage(server, scripts.picture, undefined),
    );
    return done ? `用户做完了，或者页面已经变了。${LOOK_AGAIN}` : '用户没有做这一步。';
  }

  async function form(given: Arguments, ask: Ask) {
    const message = requiredText(given, 'message');
    const submit = optionalText(given, 'submit');
    const asked = readFields(given, (field) => ({ target: requiredText(field, 'target') }));
    const targets = asked.map(({ target }) => target);
    const { passwords, ...place } = await onPage(server, scripts.inspectForm, { targets, submit });

    // A password box is secret whatever the model says.
    const marked = asked.map((field, index) => ({
      ...field,
      secret: field.secret || passwords[index] === true,
    }));
    const fields = await ask.form({ message, ...place }, marked);
    if (!fields) return NOT_FILLED;
    await onPage(server, scripts.fillForm, { url: place.url, fields });
    if (!submit) return '用户给的内容已经填进网页。';

    const clicked = await server('browser_click', { target: submit });
    if (clicked.isError) throw new Error(`已经填进网页，但没点成按钮：\n${textOf(clicked)}`);
    return `用户给的内容已经填进网页，并点了「${place.submit}」。\n${textOf(clicked)}`;
  }

  return {
    tools: [
      { definition: SCAN, run: scan },
      { definition: FORM, run: form },
      { definition: ACT, run: act },
    ],

    // Looking at a closed browser would open it again.
    pictureAfter: async (_step, result) =>
      /^No open tabs\./m.test(textOf(result)) ? 'closed' : onPage(server, scripts.picture, undefined),

    filesOf: (result) =>
      [...textOf(result).matchAll(SAVED_FILE)]
        .map(([, link, log]) => resolve(link ?? log ?? ''))
        .filter(isServersOwn),
  };
}
