import { useCallback, useState } from 'react';
import { native, type InviteEntry, type InviteSource } from '../bridge';
import { useLoad } from '../lib/useLoad';
import { readInviteCode } from './inviteCode';

export interface InviteInput {
  text: string;
  /** The code found in the text. */
  code: string | null;
  /** The server's verdict on the code; null without a code, while asking, and when asking failed. */
  valid: boolean | null;
  /** What to send: the code, else the text as typed, so that the server can say what is wrong. */
  entry: InviteEntry | null;
  set(text: string, source: InviteSource): void;
}

export function useInviteInput(): InviteInput {
  const [{ text, source }, setInput] = useState({ text: '', source: 'manual' as InviteSource });
  const code = readInviteCode(text);
  const check = useLoad(useCallback(async () => (code ? native.inviteCheck(code) : null), [code]));
  const value = code ?? text.trim();
  return {
    text,
    code,
    valid: check.value,
    entry: value ? { code: value, source } : null,
    set: (text, source) => setInput({ text, source }),
  };
}
