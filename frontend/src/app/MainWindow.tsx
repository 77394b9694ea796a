import { useEffect } from 'react';
import { welcomeDue } from '../account/signIn';
import { SignInScreen } from '../account/SignInScreen';
import { WelcomeScreen } from '../account/WelcomeScreen';
import { AssistantProvider } from './AssistantProvider';
import { initialStatus, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { watchReach } from '../network/reach';
import { Toast } from '../ui/Toast';
import { Workspace } from './Workspace';

function Screen() {
  const known = useStore(statusStore, (status) => status !== initialStatus);
  const signedIn = useStore(statusStore, (status) => status.has_profile);
  const welcome = useStore(welcomeDue);
  if (!known) return null; // A signed-in user must not see the sign-in screen flash by.
  if (welcome) return <WelcomeScreen />;
  if (!signedIn) return <SignInScreen />;
  return (
    <AssistantProvider>
      <Workspace />
    </AssistantProvider>
  );
}

/** The root of the main window: chooses the screen by the status, which `main.tsx` polls. */
export function MainWindow() {
  useEffect(watchReach, []);
  return (
    <>
      <Screen />
      <Toast />
    </>
  );
}
