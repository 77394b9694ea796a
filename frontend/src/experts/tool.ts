// The tool `save_expert`: the model lists the user's experts, or proposes saving one on a card.
import type { Core } from '../assistant/core';
import { cardKeys } from '../assistant/tools/cardKeys';
import {
  toolFailure,
  toolSuccess,
  type ModelTool,
  type ToolCall,
  type ToolResult,
} from '../assistant/tools/tool';
import type { Skill } from '../bridge';
import { oneOf } from '../lib/json';
import { namedExpert, proposedCard, putCard } from './operations/cards';
import { CARD_ACTIONS, expertName, isOwn } from './state';
import { MIN_TRANSCRIPT_LENGTH, transcriptOf } from './transcript';

const SAVE_EXPERT = 'save_expert';

const listed = (skill: Skill, threadId: string) => ({
  slug: skill.slug,
  name: expertName(skill),
  title: skill.title,
  summary: skill.summary,
  saved_from_this_conversation: skill.source_thread === threadId,
});

function call(core: Core, toolCall: ToolCall): ToolResult {
  const { threadId, callId, args, unattended } = toolCall;
  const { skills, expertCards } = core.get();
  if (args.action === 'list')
    return toolSuccess(JSON.stringify({ experts: skills.filter(isOwn).map((own) => listed(own, threadId)) }));

  const action = oneOf(CARD_ACTIONS, args.action);
  if (!action) return toolFailure('action 只能是 create / update / list。');
  if (unattended) return toolFailure('定时任务运行的时候不能存专家：没有人在旁边确认。');
  if (transcriptOf(core.thread(threadId).items).length < MIN_TRANSCRIPT_LENGTH)
    return toolFailure('这个会话内容太少，提炼不出一套做法。请告诉用户先把活做完、满意了再存。');
  const target = action === 'update' ? namedExpert(skills, args.expert) : undefined;
  if (action === 'update' && !target)
    return toolFailure(
      '没找到这位专家（后台推荐的专家不能在这里改）。先用 action=list 查一下用户自己的专家。',
    );

  const keys = cardKeys(core, SAVE_EXPERT, toolCall, expertCards);
  putCard(core, keys, proposedCard({ callId, threadId, action }, target));
  return toolSuccess(
    target
      ? `已经给用户看了一张「更新『${expertName(target)}』」的卡片：用户点了确认，Zelvik 才会把这个会话里新的做法和纠正补进这位专家的方法（名字、头像不变）。请告诉用户在卡片上确认，不要说已经更新好了。`
      : '已经给用户看了一张「存成专家」的卡片：用户点了确认，Zelvik 才会把整个会话提炼成一位专家（起名字、画头像，要一两分钟）。请告诉用户在卡片上确认，不要说已经存好了，也不用自己再写一份方法。',
  );
}

export const saveExpertTool: ModelTool = {
  name: SAVE_EXPERT,
  description:
    '管理用户在 Zelvik 里的「专家」。一位专家是从会话里提炼出来的一套做法，有名字和头像；以后遇到类似的活，就按这套方法做。用户明确要把这个会话里的做法存下来时（比如「存成专家」「存成我的技能」「把这套做法存下来」）用 create；要把这个会话里新的做法和纠正补进一位已有的专家时（比如「更新一下某某」「把刚才这些改进补进某某的方法里」）用 update；list 返回用户现有的专家。只在用户明确要求时调用：用户只是交代「以后都这么写」时不要自己调用。create / update 不会立刻生效：界面上会给用户一张卡片，用户点了确认，Zelvik 才会把整个会话提炼成专家（名字、头像、方法都由它生成，要一两分钟）——所以调用之后只说「请在卡片上确认」，不要说已经存好了，也不要自己在回复里再写一份方法。不要自己去写技能文件（比如用 skill-creator）：那样写出来的，用户在 Zelvik 里看不到、也管不了。',
  inputSchema: {
    type: 'object',
    required: ['action'],
    properties: {
      action: { type: 'string', enum: [...CARD_ACTIONS, 'list'] },
      expert: {
        type: 'string',
        description: 'update 时必填：要更新的那位专家（list 返回的 slug；写名字也认）',
      },
    },
  },
  call,
};
