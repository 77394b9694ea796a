// Writing a dictation into the composer, after whatever the user had typed.
import type { AssistantStore } from '../assistant/store';

export type DraftOwner = Pick<AssistantStore, 'get' | 'setDraft'>;

/** Latin words are kept apart by a space; Chinese needs none. */
export function joinDictated(base: string, dictated: string): string {
  const text = dictated.trim();
  const needsSpace = /[A-Za-z0-9.,!?;:]$/.test(base) && /^[A-Za-z0-9]/.test(text);
  return needsSpace ? `${base} ${text}` : base + text;
}

/** The answered function takes the whole text so far, and puts it in place of what it wrote before. */
export function draftWriter(owner: DraftOwner): (text: string) => void {
  const base = owner.get().draft;
  let written = base;
  return (text) => {
    const next = joinDictated(base, text);
    if (next !== written) owner.setDraft((written = next));
  };
}
