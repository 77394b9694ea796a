// What the relay needs of the thing that a tool server operates: a browser, or the desktop.
import type { Arguments, ToolCall, ToolDefinition, ToolResult } from '../lib/tools.ts';
import type { Ask } from './ask.ts';

export interface Picture {
  /** `data` is base64. */
  image: { data: string; mimeType?: string };
  url?: string;
  title?: string;
}

/** A tool that the relay adds to the server's own. It answers a text for the model. */
export interface AskTool {
  definition: ToolDefinition;
  run(given: Arguments, ask: Ask): Promise<string>;
}

export interface Surface {
  tools: AskTool[];
  /** Why a step of the server's own must not run; null when it may. */
  objection?(step: ToolCall): Promise<string | null>;
  pictureAfter(step: ToolCall, result: ToolResult): Promise<Picture | 'closed'>;
  /** The files in which the server left a part of this result for the model to read. */
  filesOf(result: ToolResult): string[];
}

/** Calls one of the server's own tools, unseen by the agent. */
export type CallServer = (name: string, given: Arguments) => Promise<ToolResult>;
