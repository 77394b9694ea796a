// The choices that outlive a run, kept in the web view's local storage.
import { asStrings, oneOf } from '../lib/json';
import { readStored, readStoredJson } from '../lib/storage';
import { APPROVAL_MODES, DEFAULT_MODE } from './modes';

export const DEFAULT_EFFORT = 'medium';

export const STORAGE = {
  mode: 'zelvik.assistant.mode',
  effort: 'zelvik.assistant.effort',
  debug: 'zelvik.assistant.debug',
  fromPhone: 'zelvik.assistant.fromPhone',
  pickDir: 'zelvik.assistant.pickDir',
  models: 'zelvik.assistant.models',
  usage: 'zelvik.assistant.usage',
} as const;

export function storedPreferences() {
  return {
    mode: oneOf(APPROVAL_MODES, readStored(STORAGE.mode)) ?? DEFAULT_MODE,
    effort: readStored(STORAGE.effort) || DEFAULT_EFFORT,
    debug: readStored(STORAGE.debug) === '1',
    fromPhone: asStrings(readStoredJson(STORAGE.fromPhone)),
  };
}
