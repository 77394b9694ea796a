// `web_data`: the model reads what visitors sent to one of the user's sites.
import { toolFailure, toolSuccess, type ModelTool } from '../assistant/tools/tool';
import { native } from '../bridge';
import { errorText } from '../lib/errors';
import { asText } from '../lib/json';
import { firstCharacters } from '../lib/text';
import { isDataSetName, siteIdOf, siteLink, siteOfThread } from './site';

const MAX_NAME_LENGTH = 40;
const DEFAULT_LIMIT = 50;
const MAX_LIMIT = 200;
const LINK_FORM = siteLink('<编号>');

const readLimit = (limit: unknown) =>
  typeof limit === 'number' && Number.isInteger(limit) && limit > 0
    ? Math.min(limit, MAX_LIMIT)
    : DEFAULT_LIMIT;

export const dataTool: ModelTool = {
  name: 'web_data',
  description:
    '读用户发布的网站收到的数据（报名、留言、点赞等），只有站长看得到。不给 collection：列出有哪些数据集、各多少条；给了 collection：返回最新的若干条（limit 默认 50，最多 200）。默认读这个会话发布的网站，site 可以给别的网站（编号或链接）。读到的整理给用户看，别原样大段贴出来。',
  inputSchema: {
    type: 'object',
    properties: {
      collection: { type: 'string', description: '数据集名，比如「报名」' },
      limit: { type: 'integer', minimum: 1, maximum: MAX_LIMIT },
      site: { type: 'string', description: `别的网站：编号或链接（${LINK_FORM}）` },
    },
  },
  async call(_core, { threadId, args }) {
    const set = firstCharacters(asText(args.collection).trim(), MAX_NAME_LENGTH) || null;
    if (set && !isDataSetName(set))
      return toolFailure('collection 不对：数据集名只能用中英文、数字、- 和 _。');
    const site = String(args.site ?? '').trim();
    const givenId = siteIdOf(site);
    if (site && !givenId)
      return toolFailure(`site 不对：给网站编号（10 位小写字母和数字）或者链接（${LINK_FORM}）。`);

    try {
      const id = givenId ?? (await siteOfThread(threadId))?.id;
      if (!id) return toolFailure('这个会话还没有发布过网站。要读别的网站，给 site（网站编号或链接）。');
      const data = await native.siteData({
        id,
        set,
        limit: set ? readLimit(args.limit) : null,
        before: null,
      });
      return toolSuccess(JSON.stringify(data));
    } catch (error) {
      return toolFailure(`没读到：${errorText(error)}`);
    }
  },
};
