// A new thread's automatic title. The model's answer is not trusted to be one, so it is cleaned.
import { native } from '../bridge';
import { firstCharacters } from '../lib/text';
import type { Core } from './core';
import { SCHEDULED_MARK } from './scheduledPrompt';
import { threadSummary } from './selectors';

const SENT_CHARACTERS = 1000;
const MAX_WIDTH = 48;
const MIN_CHARACTERS = 2;

const MARKS = "\\-+&\\/·.#%@'’";
const LOOSE_ENDS = new RegExp(`^[\\s${MARKS}]+|[\\s${MARKS}]+$`, 'gu');
const WIDE = /[\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}\p{sc=Hangul}]/u;
const REFUSAL =
  /^(抱歉|对不起|很抱歉|sorry|I['’]m sorry|I can['’]t|I cannot|as an AI|我?(无法|不能)([为帮替给][你您]|提供|生成|回答|完成|协助))/i;

/** Kept only when the user wrote in them: stray letters of other scripts are a known model slip. */
const OTHER_SCRIPTS = 'Hiragana Katakana Hangul Cyrillic Greek Arabic Hebrew Thai Devanagari'.split(' ');

function keepKnownScripts(title: string, userText: string): string {
  const used = OTHER_SCRIPTS.filter((script) => new RegExp(`\\p{sc=${script}}`, 'u').test(userText));
  // By extension, so that a script keeps the signs it shares with another, such as the kana's "ー".
  const others = used.map((script) => `\\p{scx=${script}}`).join('');
  const unknown = new RegExp(`[^\\p{sc=Han}\\p{sc=Latin}\\d\\s${MARKS}${others}]|(?![${MARKS}])\\p{P}`, 'gu');
  return title.replace(unknown, '');
}

function cutToWidth(title: string): string {
  const characters = [...title];
  let width = 0;
  const cut = characters.findIndex((character) => (width += WIDE.test(character) ? 2 : 1) > MAX_WIDTH);
  if (cut < 0) return title;
  const kept = characters.slice(0, cut).join('');
  const insideWord = characters.slice(cut - 1, cut + 1).every((each) => each !== ' ' && !WIDE.test(each));
  return insideWord && kept.includes(' ') ? kept.slice(0, kept.lastIndexOf(' ')) : kept;
}

/** Null when the answer is no title. */
export function cleanTitle(answer: string, userText: string): string | null {
  const [line = ''] = answer.trim().split('\n');
  const words = keepKnownScripts(line.replace(/^(标题|title)\s*[:：]\s*/i, ''), userText).replace(
    /\s+/g,
    ' ',
  );
  const title = cutToWidth(words.replace(LOOSE_ENDS, '')).replace(LOOSE_ENDS, '');
  return [...title].length < MIN_CHARACTERS || REFUSAL.test(title) ? null : title;
}

export async function giveTitle(core: Core, threadId: string, text: string): Promise<void> {
  if (!text || text.startsWith(SCHEDULED_MARK)) return;
  try {
    const title = cleanTitle(await native.assistantTitle(firstCharacters(text, SENT_CHARACTERS)), text);
    const thread = threadSummary(core.get(), threadId);
    if (title && thread && !thread.name) await core.nameThread(threadId, title);
  } catch {
    // The thread goes by its first message instead.
  }
}
