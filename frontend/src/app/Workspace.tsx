import { useLayoutEffect, useState } from 'react';
import { ArtifactsColumn } from '../artifacts/ArtifactsColumn';
import { Chat } from '../chat/Chat';
import { ChatHeader } from '../chat/ChatHeader';
import { ExpertDialogs } from '../experts/screens/ExpertDialogs';
import { UpdateBanner } from '../network/UpdateBanner';
import { PaletteHost } from '../palette/PaletteHost';
import { PairingHost } from '../phone/PairingHost';
import { SettingsHost } from '../settings/SettingsHost';
import { TaskDialogs } from '../tasks/screens/TaskDialogs';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import styles from './Workspace.module.css';
import { WorkspaceSidebar } from './WorkspaceSidebar';

/** The signed-in screen: banners above a row of columns (sidebar, chat, artifacts). */
export function Workspace() {
  const [sidebarShown, setSidebarShown] = useState(true);
  // The sidebar, the connection pill with the first status and the composer are in the document now,
  // and are drawn in the coming frame: the benchmark of the start reads this mark.
  useLayoutEffect(() => void performance.mark('workspace-shown'), []);
  return (
    <div className={styles.workspace}>
      <UpdateBanner />
      <div className={styles.columns}>
        <WorkspaceSidebar hidden={!sidebarShown} />
        <main className={styles.chat}>
          <ErrorBoundary>
            <ChatHeader sidebarShown={sidebarShown} onToggleSidebar={() => setSidebarShown(!sidebarShown)} />
            <Chat />
          </ErrorBoundary>
        </main>
        <ArtifactsColumn />
      </div>
      <PaletteHost />
      <SettingsHost />
      <TaskDialogs />
      <ExpertDialogs />
      <PairingHost />
    </div>
  );
}
