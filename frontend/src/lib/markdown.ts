// Markdown to tokens. Nothing here or in the components makes HTML text, so none can be injected.
import type { MarkedToken, Token, Tokens, TokensList } from 'marked';
import { isLocalAddress } from './links';
import { loadOnce } from './loadOnce';

type Lexer = (text: string) => TokensList;
let lexer: Lexer | null = null;

/**
 * Loads the reader of Markdown, which the first screen does not need. Nothing can show an answer before
 * it is loaded: the assistant opens once it is, and a session window waits for it.
 */
export const loadMarkdown = loadOnce(async () => {
  lexer = (await import('./markdownReader')).lex;
});

function lex(text: string): TokensList {
  if (!lexer) throw new Error('Markdown was read before its reader was loaded');
  return lexer(text);
}

/** A block can still change while the next one begins: "1. a", then "2", then "2. b". */
const OPEN_BLOCKS = 2;

export interface Parsed {
  text: string;
  blocks: Token[];
  /** How many leading blocks no further text can change, and the offset at which they end. */
  settled: number;
  settledLength: number;
}

const NOTHING: Parsed = { text: '', blocks: [], settled: 0, settledLength: 0 };

function firstOpenBlock(blocks: Token[]): number {
  let open = 0;
  return Math.max(
    0,
    blocks.findLastIndex((block) => block.type !== 'space' && ++open === OPEN_BLOCKS),
  );
}

/** When `text` continues `earlier`, only its open blocks are read again; the others keep their identity. */
export function parseMarkdown(text: string, earlier = NOTHING): Parsed {
  const start = text.startsWith(earlier.text) ? earlier : NOTHING;
  const fresh = lex(text.slice(start.settledLength));
  // A link definition acts on the whole text, so with one nothing ever settles.
  if (Object.keys(fresh.links).length > 0)
    return { ...NOTHING, text, blocks: start.settled > 0 ? lex(text) : fresh };

  const blocks = [...start.blocks.slice(0, start.settled), ...fresh];
  const open = firstOpenBlock(fresh);
  const openText = fresh
    .slice(open)
    .map((block) => block.raw)
    .join('');
  if (open === 0 || !text.endsWith(openText)) return { ...start, text, blocks };
  return { text, blocks, settled: start.settled + open, settledLength: text.length - openText.length };
}

/** The address of a link or picture. Markdown reads backslashes as escapes, which would ruin a Windows path. */
export function addressOf(token: Tokens.Link | Tokens.Image): string {
  const written = /\]\(\s*(?:<([^>]*)>|(\S+?))(?:\s+["'].*)?\s*\)$/.exec(token.raw);
  const path = written?.[1] ?? written?.[2] ?? '';
  return /^([a-z]:|\.{1,2}|\\)\\/i.test(path) ? path.replace(/(?<!^)\\\\/g, '\\') : token.href;
}

function childrenOf(token: MarkedToken): Token[] {
  if (token.type === 'list') return token.items;
  if (token.type === 'table') return [token.header, ...token.rows].flat().flatMap((cell) => cell.tokens);
  return 'tokens' in token && token.type !== 'image' ? (token.tokens ?? []) : [];
}

function plainText(token: Token): string {
  const children = childrenOf(token as MarkedToken);
  return children.length > 0 ? children.map(plainText).join('') : 'text' in token ? token.text : '';
}

/** Words that are only marks: a table's rules, bullets, heading and quote marks, and code fences. */
const ONLY_MARKS = /^(?:[:-]*-[:-]*|#{1,6}|>+|[*+]|`{3,}[\w-]*)$/;
/** Tokens whose parts are read apart, so their words are kept apart by a space. */
const READ_APART = new Set(['blockquote', 'list', 'list_item']);

function readable(token: Token): string {
  const children = childrenOf(token as MarkedToken);
  if (children.length > 0) return children.map(readable).join(READ_APART.has(token.type) ? ' ' : '');
  if (token.type === 'br') return ' ';
  return token.type !== 'html' && 'text' in token ? token.text : '';
}

/**
 * The words of a text as a person reads them, on one line and without marks. The text may be a piece cut
 * out of a longer one, between ellipses and with its lines run together, so marks are also found in the
 * middle of it.
 */
export function readableText(markdown: string): string {
  const words = markdown.replace(/(?<!\\)\|/g, ' ').split(/(\s+|…)/);
  return lex(words.filter((word) => !ONLY_MARKS.test(word)).join(''))
    .map(readable)
    .join(' ')
    .replace(/\*\*+|~~+|`+/g, '')
    .replace(/\s+/g, ' ')
    .replace(/^\s*…\s*|\s*…\s*$/g, '…')
    .trim();
}

export interface LocalLink {
  address: string;
  text: string;
}

/** The links to files and folders, each address once. Pictures are not links, and are asked for apart. */
export function localLinks(blocks: Token[], kind: 'link' | 'image' = 'link'): LocalLink[] {
  const links = new Map<string, LocalLink>();
  const visit = (token: MarkedToken) => {
    if (token.type !== kind) return childrenOf(token).forEach((child) => visit(child as MarkedToken));
    const address = addressOf(token);
    if (isLocalAddress(address) && !address.startsWith('//') && !links.has(address))
      links.set(address, { address, text: plainText(token) });
  };
  blocks.forEach((block) => visit(block as MarkedToken));
  return [...links.values()];
}
