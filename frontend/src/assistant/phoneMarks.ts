// Recognises the agent's copy of a message that was sent from a phone, so the transcript can say so.
import { writeStoredJson } from '../lib/storage';
import type { Core } from './core';
import { buildInput } from './input';
import type { InputItem } from './items';
import { STORAGE } from './preferences';

const KEPT_MARKS = 500;

function signatureOf(input: InputItem[]): string {
  const piece = (part: InputItem) =>
    part.type === 'text' ? `t:${part.text}` : part.type === 'localImage' ? `i:${part.path}` : '';
  return input.map(piece).join('');
}

/** What markPhoneMessages uses of the store. */
type PhoneMarksCore = Pick<Core, 'agent' | 'get' | 'on' | 'patch'>;

export function markPhoneMessages(core: PhoneMarksCore) {
  /** Thread id → signatures of the messages that the agent has yet to report. */
  const awaited = new Map<string, string[]>();

  core.on('messageSent', (threadId, { origin, text, attachments }) => {
    if (origin !== 'phone') return;
    const signature = signatureOf(buildInput(text, attachments, null));
    awaited.set(threadId, [...(awaited.get(threadId) ?? []), signature]);
  });
  core.agent.on('item/started', ({ threadId, item }) => {
    const signatures = awaited.get(threadId);
    if (!signatures || item.type !== 'userMessage') return;
    const index = signatures.indexOf(signatureOf(item.content));
    if (index < 0) return;
    signatures.splice(index, 1);
    const fromPhone = [...core.get().fromPhone, item.id].slice(-KEPT_MARKS);
    core.patch({ fromPhone });
    writeStoredJson(STORAGE.fromPhone, fromPhone);
  });
  core.on('disconnected', () => awaited.clear());
}
