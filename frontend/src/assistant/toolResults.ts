// What can be shown of a tool's result. Its text may come from any web page.
import type { McpToolCall } from './items';
import { asArray, asRecord, asText, parseJson } from '../lib/json';
import { isNetworkPath } from '../lib/links';

const MAX_NESTING = 3;
/** A page's text can name hundreds of pictures, and each path is a read. */
const MAX_PATHS = 12;

const PICTURE_FILE = /\.(png|jpe?g|webp|gif|bmp)$/i;
const SAVED_PICTURE = /已生成并保存：(.+)$/gm;
const PATH_IN_TEXT =
  /(?<![\w./\\:~-])((?:\/|~\/|[a-z]:[\\/])[^\s"'`<>|*?()，。；]{1,260}\.(?:png|jpe?g|webp|gif|bmp))\b/gi;

export interface ToolOutput {
  /** Data URLs. */
  pictures: string[];
  paths: string[];
  texts: string[];
}

function pathsIn(text: string): string[] {
  // The lines about saved pictures come out first, since their paths may hold spaces.
  const matches = [
    ...text.matchAll(SAVED_PICTURE),
    ...text.replace(SAVED_PICTURE, '').matchAll(PATH_IN_TEXT),
  ];
  return matches.map((match) => match[1]!.trim());
}

function collect(result: unknown, output: ToolOutput, depth: number) {
  const { content, structuredContent } = asRecord(result);
  output.paths.push(asText(asRecord(structuredContent).path));
  for (const { type, text, data, mimeType } of asArray(content).map(asRecord)) {
    if (type === 'image' && data)
      output.pictures.push(`data:${asText(mimeType) || 'image/png'};base64,${asText(data)}`);
    if (typeof text !== 'string') continue;
    const nested = depth < MAX_NESTING && text.startsWith('{') ? asRecord(parseJson(text)) : {};
    if (Array.isArray(nested.content)) collect(nested, output, depth + 1);
    else output.texts.push(text);
  }
}

export function toolOutput({ result }: McpToolCall): ToolOutput {
  const output: ToolOutput = { pictures: [], paths: [], texts: [] };
  collect(result, output, 0);
  const paths = [...output.paths, ...output.texts.flatMap(pathsIn)].filter(
    (path) => PICTURE_FILE.test(path) && !isNetworkPath(path),
  );
  return { ...output, paths: [...new Set(paths)].slice(0, MAX_PATHS) };
}
