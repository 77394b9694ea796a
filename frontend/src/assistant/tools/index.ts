// Calling the tools that every new thread gives the model; app/assistantStore.ts lists them.
import { errorText } from '../../lib/errors';
import { asRecord } from '../../lib/json';
import type { Core } from '../core';
import type { ServerRequestParams } from '../protocol';
import { toolFailure, type ModelTool } from './tool';

export const modelTool = (core: Pick<Core, 'tools'>, name: string | undefined): ModelTool | undefined =>
  core.tools.find((tool) => tool.name === name);

export function callModelTool(core: Core, threadId: string, params: ServerRequestParams) {
  const tool = modelTool(core, params.tool);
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
