// The shapes of MCP tools, their calls and their results.

export type Arguments = Record<string, unknown>;

export interface ToolDefinition {
  name: string;
  description: string;
  inputSchema: object;
}

export interface ToolCall {
  name: string;
  arguments?: Arguments;
  /** The agent names the conversation, and the step's item in it. */
  _meta?: { threadId?: string; callId?: string };
}

export interface ToolResult {
  content?: { type: string; text?: string; data?: string; mimeType?: string }[];
  isError?: boolean;
}

export const textOf = (result: ToolResult) =>
  (result.content ?? []).map((part) => part.text ?? '').join('\n');

export const errorResult = (text: string): ToolResult => ({
  content: [{ type: 'text', text }],
  isError: true,
});

/** Answers the text that `run` gives, or its failure as an error that the model can read. */
export async function resultOf(run: () => Promise<string>): Promise<ToolResult> {
  try {
    return { content: [{ type: 'text', text: await run() }] };
  } catch (error) {
    return errorResult(error instanceof Error ? error.message : String(error));
  }
}

export const textSchema = (description: string) => ({ type: 'string', description });

export const objectSchema = (properties: Record<string, object>, required: string[]) => ({
  type: 'object',
  properties,
  required,
});

export function optionalText(given: Arguments, name: string): string | undefined {
  const value = given[name] ?? '';
  if (typeof value !== 'string') throw new Error(`参数 ${name} 必须是文字`);
  return value.trim() || undefined;
}

export function requiredText(given: Arguments, name: string): string {
  const value = optionalText(given, name);
  if (value === undefined) throw new Error(`缺少参数 ${name}`);
  return value;
}
