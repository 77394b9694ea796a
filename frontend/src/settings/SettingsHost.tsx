import { Suspense, useEffect } from 'react';
import { lazyNamed } from '../lib/lazy';
import { closeSettings, settingsRoute } from '../lib/navigation';
import { useStore } from '../lib/store';

const SettingsWindow = lazyNamed(() => import('./SettingsWindow'), 'SettingsWindow');

/** Shows the settings window while a page is asked for. */
export function SettingsHost() {
  const route = useStore(settingsRoute);
  // Signing out removes the workspace; the next user must not find the window open.
  useEffect(() => closeSettings, []);
  return <Suspense>{route && <SettingsWindow {...route} />}</Suspense>;
}
