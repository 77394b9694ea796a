import { useAssistantStore } from '../assistant/context';
import type { AssistantStore } from '../assistant/store';
import { useStore } from '../lib/store';
import { createDictation, type Dictation } from './dictation';

const dictations = new WeakMap<AssistantStore, Dictation>();

/** The window's one dictation, which outlives any composer. Using it redraws nothing. */
export function useDictation(): Dictation {
  const store = useAssistantStore();
  const dictation = dictations.get(store) ?? createDictation(store);
  dictations.set(store, dictation);
  return dictation;
}

export const useListening = () => useStore(useDictation().state, ({ phase }) => phase === 'listening');
