// Reading a tool server's question: which tool asks, and what it says about itself.
import { hostOf } from '../../lib/links';
import { asRecord, asStrings, asText, oneOf } from '../../lib/json';
import type { ServerRequestParams } from '../protocol';

export const ELICITATION = 'mcpServer/elicitation/request';

export const accept = (content: object = {}) => ({ action: 'accept', content, _meta: null });
export const DECLINE = { action: 'decline', content: null, _meta: null };
export const CANCEL = { action: 'cancel', content: null, _meta: null };

/** Sent by Zelvik's own tool servers. A text that was not given is empty. */
export interface AskMeta {
  kind: 'qr' | 'form' | 'act';
  ask: string;
  secretFields: string[];
  /** Shown until the live view sends a newer picture. */
  picture: string;
  /** The page's button that the tool will press after filling the form in. */
  submit: string;
  /** The application's name, or the page's host. */
  place: string;
  app: string;
  title: string;
  /** Base64 of the RSA public key under which secret fields are sent. */
  key: string | null;
}

export function askMeta(params: ServerRequestParams): AskMeta | null {
  const meta = asRecord(params._meta);
  const kind = oneOf(['qr', 'form', 'act'] as const, meta['zelvik/kind']);
  const ask = meta['zelvik/ask'];
  const key = meta['zelvik/key'];
  if (!kind || typeof ask !== 'string') return null;
  const app = asText(meta['zelvik/app']);
  return {
    kind,
    ask,
    secretFields: asStrings(meta['zelvik/secret']),
    picture: asText(meta['zelvik/qr']),
    submit: asText(meta['zelvik/submit']),
    place: app || hostOf(asText(meta['zelvik/url'])),
    app,
    title: asText(meta['zelvik/title']),
    key: typeof key === 'string' ? key : null,
  };
}

/** The tool that the agent wants to run, when the question is about one. */
export const toolNamedIn = (params: ServerRequestParams) =>
  /run tool "([^"]+)"/.exec(params.message ?? '')?.[1];

/** "server/tool", or null when no tool is named. */
export function toolKey(params: ServerRequestParams): string | null {
  const tool = toolNamedIn(params);
  return tool ? `${params.serverName}/${tool}` : null;
}

/** These only put a question to the user, so asking whether they may would be asking twice. */
export const ASK_USER_TOOLS = new Set([
  'playwright/browser_ask_user_scan',
  'playwright/browser_ask_user',
  'playwright/browser_ask_user_act',
  'computer/ask_user_scan',
  'computer/ask_user',
]);

/** The relay's question about a desktop tool that is approved already: only a takeover is left to ask. */
export const isTakeoverCheck = (params: ServerRequestParams) =>
  asRecord(params._meta)['zelvik/takeover-check'] === true;

/** These take the mouse, the keyboard or the foreground away from the user. */
export const TAKEOVER_TOOLS = new Set(
  `click left_click right_click middle_click double_click triple_click click_text mouse_move
   left_click_drag mouse_drag left_mouse_down left_mouse_up scroll type key hold_key
   openai_computer run_steps activate_app activate_window`
    .split(/\s+/)
    .map((tool) => `computer/${tool}`),
);
