// Cutting long texts for the wire. Lengths count UTF-16 units, and a surrogate pair is never split.

const PUSHED_TEXT_LENGTH = 4000;

const splitsPair = (text: string, at: number) => (text.codePointAt(at - 1) ?? 0) > 0xffff;

export const head = (text: string, length: number) =>
  text.slice(0, splitsPair(text, length) ? length - 1 : length);

/** The beginning of a long text, followed by `mark`. */
export const shortened = (text: string, mark = '…') =>
  text.length > PUSHED_TEXT_LENGTH ? head(text, PUSHED_TEXT_LENGTH) + mark : text;

/** The end of a long text, after "…". */
export function ending(text: string): string {
  const start = text.length - PUSHED_TEXT_LENGTH;
  return start > 0 ? `…${text.slice(splitsPair(text, start) ? start + 1 : start)}` : text;
}
