// Which page of the settings window is open. It lives here because every feature may open one.
import { createStore } from './store';

export type SettingsPageId =
  | 'account'
  | 'invite'
  | 'general'
  | 'about'
  | 'assistant'
  | 'skills'
  | 'tasks'
  | 'remote'
  | 'computer'
  | 'network'
  | 'diagnose'
  | 'logs';

/** Null while the settings window is closed. */
export const settingsRoute = createStore<{ page: SettingsPageId; intent?: string } | null>(null);

export function openSettings(page: SettingsPageId = 'account', intent?: string) {
  settingsRoute.set({ page, intent });
}

export function closeSettings() {
  settingsRoute.set(null);
}
