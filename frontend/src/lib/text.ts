// Text helpers. Text is cut by characters, so that an emoji or a rare Han character is never split.

export const firstCharacters = (text: string, count: number) =>
  // No character is longer than two code units.
  [...text.slice(0, 2 * count)].slice(0, count).join('');

/** The first `count` characters, followed by "…" when there were more. */
export function clip(text: string, count: number): string {
  const kept = firstCharacters(text, count);
  return kept === text ? text : `${kept}…`;
}

/** A text whose escapes are not valid stays as it is. */
export function percentDecoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}
