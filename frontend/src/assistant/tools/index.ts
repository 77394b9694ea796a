// The tools that every new thread gives the model.
import { saveExpertTool } from '../../experts/tool';
import { errorText } from '../../lib/errors';
import { asRecord } from '../../lib/json';
import { dataTool } from '../../sites/dataTool';
import { publishTool } from '../../sites/publishTool';
import { scheduleTaskTool } from '../../tasks/tool';
import type { Core } from '../core';
import type { ServerRequestParams } from '../protocol';
import { askUserTool } from './askUser';
import { toolFailure, type ModelTool } from './tool';

/** In the order that the model is given them. */
export const MODEL_TOOLS: ModelTool[] = [
  scheduleTaskTool,
  saveExpertTool,
  askUserTool,
  publishTool,
  dataTool,
];

export const modelTool = (name: string | undefined) => MODEL_TOOLS.find((tool) => tool.name === name);

export function callModelTool(core: Core, threadId: string, params: ServerRequestParams) {
  const tool = modelTool(params.tool);
  if (!tool) return toolFailure(`没有这个工具：${params.tool}`);
  const failed = (error: unknown) => toolFailure(errorText(error));
  try {
    const result = tool.call(core, {
      threadId,
      callId: params.callId ?? '',
      args: asRecord(params.arguments),
      unattended: core.thread(threadId).taskRun !== null,
    });
    return result instanceof Promise ? result.catch(failed) : result;
  } catch (error) {
    return failed(error);
  }
}
