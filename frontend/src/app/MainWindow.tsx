import { useEffect } from 'react';
import { welcomeDue } from '../account/signIn';
import { SignInScreen } from '../account/SignInScreen';
import { WelcomeScreen } from '../account/WelcomeScreen';
import { AssistantProvider } from './AssistantProvider';
import { initialStatus, statusFailure, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { watchReach } from '../network/reach';
import { FailedState } from '../ui/ListState';
import { Toast } from '../ui/Toast';
import styles from './MainWindow.module.css';
import { StartNotices } from './StartNotices';
import { Workspace } from './Workspace';

function Screen() {
  const known = useStore(statusStore, (status) => status !== initialStatus);
  const signedIn = useStore(statusStore, (status) => status.has_profile);
  const welcome = useStore(welcomeDue);
  const failure = useStore(statusFailure);
  if (!known) {
    // A signed-in user must not see the sign-in screen flash by.
    if (failure === null) return null;
    return (
      <div className={styles.unknown}>
        <FailedState>
          读不到 Zelvik 的状态：{failure}
          <br />
          正在重试…
        </FailedState>
      </div>
    );
  }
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
    <div className={styles.window}>
      <StartNotices />
      <div className={styles.screen}>
        <Screen />
      </div>
      <Toast />
    </div>
  );
}
