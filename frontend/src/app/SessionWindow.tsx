import { Unplug } from 'lucide-react';
import { useEffect, useState } from 'react';
import { ArtifactsColumn } from '../artifacts/ArtifactsColumn';
import { ArtifactsToggle } from '../artifacts/ArtifactsToggle';
import { AssistantContext, useAssistant, useAssistantStore } from '../assistant/context';
import { native } from '../bridge';
import { Chat } from '../chat/Chat';
import { Avatar, ExpertAvatar } from '../experts/Avatar';
import { settingsRoute } from '../lib/navigation';
import { useStore } from '../lib/store';
import { toastError } from '../lib/toast';
import { Button } from '../ui/Button';
import { ColumnHeader } from '../ui/ColumnHeader';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { EmptyState, LoadingState } from '../ui/ListState';
import { Toast } from '../ui/Toast';
import { drawSessionIcon } from '../sessions/icon';
import { leadExpert, sessionName } from '../sessions/identity';
import type { Link } from '../sessions/link';
import { PinButton } from '../sessions/PinButton';
import { createReplica } from '../sessions/replica';
import { initialAssistantState } from './assistantBase';
import styles from './SessionWindow.module.css';

const AVATAR_SIZE = 28;

const showMain = () => native.sessionShowMain().catch(toastError);

/** Gives the native window its title and icon, and keeps them current. */
function WindowIdentity({ threadId }: { threadId: string }) {
  const name = useAssistant((state) => sessionName(state, threadId));
  const avatar = useAssistant((state) => leadExpert(state, threadId)?.avatar ?? null);
  const avatarTime = useAssistant((state) => leadExpert(state, threadId)?.avatar_mtime ?? 0);
  useEffect(() => {
    let current = true;
    drawSessionIcon(name, avatar, avatarTime)
      .catch(() => null)
      .then((png) => (current ? native.sessionIdentity(name, png) : null))
      .catch((error) => console.error('session_identity failed', error));
    return () => void (current = false);
  }, [name, avatar, avatarTime]);
  return null;
}

function Header({ threadId, ready }: { threadId: string; ready: boolean }) {
  const store = useAssistantStore();
  const name = useAssistant((state) => sessionName(state, threadId));
  const expert = useAssistant((state) => leadExpert(state, threadId));
  return (
    <ColumnHeader
      leading={
        <span className={styles.avatar}>
          {expert ? (
            <ExpertAvatar skill={expert} size={AVATAR_SIZE} />
          ) : (
            <Avatar name={name} size={AVATAR_SIZE} />
          )}
        </span>
      }
      title={name}
    >
      {ready && <ArtifactsToggle />}
      <PinButton threadId={threadId} disabled={!ready} />
      <Button
        variant="quiet"
        title="打开主界面，切到这个会话"
        onClick={() => (ready ? store.openThread(threadId) : showMain())}
      >
        主界面
      </Button>
    </ColumnHeader>
  );
}

function Waiting({ link }: { link: Link }) {
  const { state, message } = useStore(link.status);
  return (
    <div className={styles.waiting}>
      {state === 'connecting' ? (
        <LoadingState>正在连接主界面…</LoadingState>
      ) : (
        <EmptyState icon={Unplug}>{message}</EmptyState>
      )}
      <div className={styles.buttons}>
        {state === 'missing' && <Button onClick={link.retry}>再试一次</Button>}
        <Button onClick={showMain}>打开主界面</Button>
      </div>
    </div>
  );
}

/** The root of a window that shows one conversation. */
export function SessionWindow({ threadId }: { threadId: string }) {
  const [{ store, link }] = useState(() => createReplica(threadId, initialAssistantState()));
  const ready = useStore(link.status, ({ state }) => state === 'ready');
  useEffect(() => link.start(), [link]);
  // The composer's notices may point to the settings, which only the main window has.
  useEffect(() => settingsRoute.subscribe(showMain), []);
  return (
    <AssistantContext.Provider value={store}>
      <div className={styles.window}>
        <Header threadId={threadId} ready={ready} />
        {ready ? (
          <div className={styles.columns}>
            <main className={styles.chat}>
              <ErrorBoundary>
                <Chat />
              </ErrorBoundary>
            </main>
            <ArtifactsColumn />
            <WindowIdentity threadId={threadId} />
          </div>
        ) : (
          <Waiting link={link} />
        )}
      </div>
      <Toast />
    </AssistantContext.Provider>
  );
}
