// What stands in for the user during a scheduled run: refusals for the agent, notifications for later.
import type { Core } from '../../assistant/core';
import type { Item } from '../../assistant/items';
import { NO_PERMISSIONS, olderDenial } from '../../assistant/questions/describe';
import { DECLINE, ELICITATION } from '../../assistant/questions/elicitation';
import type { Question } from '../../assistant/state';
import { modelTool } from '../../assistant/tools';
import { NOBODY_THERE } from '../../assistant/tools/askUser';
import { TOOL_CALL, toolFailure } from '../../assistant/tools/tool';
import { native } from '../../bridge';
import { clip } from '../../lib/text';
import type { RunStatus } from '../task';

const PREVIEW_LENGTH = 60;

function refusalOf(core: Core, { method, params }: Question): object {
  switch (method) {
    case TOOL_CALL:
      return toolFailure(modelTool(core, params.tool)?.stoppedText ?? NOBODY_THERE);
    case ELICITATION:
      return DECLINE;
    case 'item/permissions/requestApproval':
      return NO_PERMISSIONS;
    case 'execCommandApproval':
    case 'applyPatchApproval':
      return olderDenial('定时运行时没人确认');
    default:
      return { decision: 'decline' };
  }
}

export function declineQuestions(core: Core, threadId: string) {
  for (const question of core.thread(threadId).asks) {
    if (question.method === 'item/tool/requestUserInput') core.refuse(question, '定时运行时没人回答');
    else core.answer(question, refusalOf(core, question));
  }
}

const notify = (title: string, body: string) =>
  void native.assistantNotify(title, body).catch((error) => console.error('assistant_notify failed', error));

export const notifyWaiting = (name: string) =>
  notify('定时任务在等你确认', `「${name}」需要你点一下允许或拒绝；30 分钟没人管就先停下`);

function replyPreview(items: Item[]): string {
  const last = items.findLast(({ type }) => type === 'agentMessage' || type === 'userMessage');
  const text = last?.type === 'agentMessage' ? last.text.replace(/[#*`>\r\n]+/g, ' ').trim() : '';
  return text && `：${clip(text, PREVIEW_LENGTH)}`;
}

export function notifyResult(name: string, status: RunStatus, note: string | null, items: Item[]) {
  if (status === 'done') notify('定时任务做完了', `「${name}」${replyPreview(items)}`);
  if (status === 'failed') notify('定时任务没做成', `「${name}」：${note ?? '出错了'}`);
  if (status === 'timeout') notify('定时任务停下了', `「${name}」${note ?? '停下了'}`);
}
