// `publish_web`: the model asks to put a page online or to take it down, and the user confirms.
import { ASK_THE_USER, toolFailure, type ModelTool } from '../assistant/tools/tool';
import { asRecord, asText } from '../lib/json';
import { firstCharacters } from '../lib/text';
import { STOPPED, UNATTENDED } from './results';
import { isDataSetName, siteLink } from './site';

const MAX_FOLDER_LENGTH = 1000;
const MAX_TITLE_LENGTH = 60;
const MAX_PUBLIC_SETS = 20;

const DESCRIPTION = [
  `把做好的网页发布到网上，得到一个谁都能打开的链接（${siteLink('<编号>')}）。用户说要发布、上线、部署、生成链接、发给别人看、让别人来填时用；网页做好了可以问一句要不要发布，但别没问就发。调用后对话里会出一张确认卡片，用户点了「发布」才上传；返回的是链接，或者用户取消了。同一个会话再发布还是同一个链接，内容换成新的。`,
  '用户要做给别人用的网页、或者简单的前后端应用时，就按这里能跑的样子设计，做好直接发布到这里：前端是文件夹里的静态文件，后端用下面的收数据接口；要看汇总、做统计的，站长在 Zelvik 里用 web_data 读出来整理。不要推荐别的托管（云服务器、Railway、Vercel 之类）；这里做不到的（比如在线收款、访客登录、在服务器上跑代码），先跟用户说清楚，再给出在这里能做到的做法。',
  'folder 给网页所在的文件夹（里面要有 index.html），或者要发布的那个 .html 文件。只传网页用得上的文件（html、css、js、图片、字体、音视频、pdf），单个不超过 10 MB、一共不超过 20 MB、最多 300 个；把网页单独放一个文件夹，别跟别的东西混在一起，页面之间用相对路径链接。',
  '网页要收数据（报名、留言、问卷、点赞）时不用写后端，在页面里用同一个网站下的地址：',
  `- 存一条：fetch('/_api/data/报名', {method:'POST', headers:{'content-type':'application/json'}, body: JSON.stringify({姓名:'…', 电话:'…'})})；普通的 <form method="post" action="/_api/data/报名"> 也行，提交完回到原页。`,
  `- 读列表（留言墙）：fetch('/_api/data/留言') 得到 {records:[{id, data, created_at}], next}，新的在前，?limit=50&before=<next> 翻页。只有 public_data 里列了的数据集访客才读得到；显示时用 textContent，别用 innerHTML。`,
  `- 计数：fetch('/_api/data/点赞?count') 得到 {count}（点一次赞就存一条）。`,
  '数据集名用中英文、数字、- 或 _。报名、问卷这类个人信息别放进 public_data（只有站长能看，用 web_data 读）。本地直接打开 html 时这些地址不通，发布后才能用。',
  'action=unpublish：删掉这个会话发布的网站（网页和收到的数据都删），也要用户确认。',
];

export interface PublishCall {
  action: 'publish' | 'unpublish';
  folder: string;
  /** Null when the call does not say. */
  publicData: string[] | null;
  title: string | null;
}

function readPublicData(given: unknown): string[] | null {
  if (given === undefined || given === null) return null;
  if (!Array.isArray(given)) throw new Error('public_data 要是数据集名的数组，比如 ["留言"]。');
  const names = given.map((entry) => String(entry).trim());
  const wrong = names.find((name) => !isDataSetName(name));
  if (wrong !== undefined) {
    throw new Error(`public_data 里的「${wrong}」不能当数据集名：只能用中英文、数字、- 和 _，最长 40 个字。`);
  }
  return [...new Set(names)].slice(0, MAX_PUBLIC_SETS);
}

/** Throws what to tell the model when the arguments are wrong. A call that became a question has passed. */
export function readPublishCall(callArguments: unknown): PublishCall {
  const args = asRecord(callArguments);
  const action = args.action ?? 'publish';
  if (action !== 'publish' && action !== 'unpublish') throw new Error('action 只能是 publish 或 unpublish。');
  const folder = firstCharacters(asText(args.folder).trim(), MAX_FOLDER_LENGTH);
  if (action === 'publish' && folder === '') {
    throw new Error('要给 folder：网页所在的文件夹（里面要有 index.html），或者要发布的那个 .html 文件。');
  }
  const title = firstCharacters(asText(args.title).trim(), MAX_TITLE_LENGTH) || null;
  return { action, folder, publicData: readPublicData(args.public_data), title };
}

export const publishTool: ModelTool = {
  name: 'publish_web',
  description: DESCRIPTION.join('\n'),
  inputSchema: {
    type: 'object',
    properties: {
      action: {
        type: 'string',
        enum: ['publish', 'unpublish'],
        description: 'publish：发布或更新（默认）；unpublish：删掉这个会话发布的网站',
      },
      folder: {
        type: 'string',
        description: '网页所在的文件夹（绝对路径，里面要有 index.html），或者要发布的那个 .html 文件',
      },
      public_data: {
        type: 'array',
        items: { type: 'string' },
        description: '访客能读列表、计数的数据集（留言墙、点赞数）。报名、问卷这类个人信息别放',
      },
      title: { type: 'string', description: '网站的名字，比如「春季报名」' },
    },
  },
  stoppedText: STOPPED,
  call(_core, { args, unattended }) {
    readPublishCall(args);
    return unattended ? toolFailure(UNATTENDED) : ASK_THE_USER;
  },
};
