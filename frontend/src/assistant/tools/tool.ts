// A tool that the model may call and the front end carries out.
import type { Core } from '../core';
import type { ToolSpec } from '../protocol';

export const TOOL_CALL = 'item/tool/call';

export interface ToolResult {
  contentItems: [{ type: 'inputText'; text: string }];
  success: boolean;
}

export const toolSuccess = (text: string): ToolResult => ({
  contentItems: [{ type: 'inputText', text }],
  success: true,
});

export const toolFailure = (text: string): ToolResult => ({ ...toolSuccess(text), success: false });

export interface ToolCall {
  threadId: string;
  callId: string;
  /** As the model wrote them: check every member. */
  args: Record<string, unknown>;
  /** Made by a scheduled run, so nobody is there to confirm anything. */
  unattended: boolean;
}

/** The call becomes a question of its thread, whose card answers it with a `ToolResult`. */
export const ASK_THE_USER = Symbol('ask the user');

export interface ModelTool extends ToolSpec {
  /** A thrown error becomes a failed result with the error's text. */
  call(core: Core, call: ToolCall): ToolResult | typeof ASK_THE_USER | Promise<ToolResult>;
  /** What the model is told when a scheduled run is stopped while this call waits for the user. */
  stoppedText?: string;
}
