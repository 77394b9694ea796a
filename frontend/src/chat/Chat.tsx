import { useAssistant } from '../assistant/context';
import { folderOf } from '../assistant/selectors';
import { Composer } from './composer/Composer';
import { ThreadFolder } from './threadFolder';
import { Transcript } from './transcript/Transcript';
import { UnsavedNotice } from './UnsavedNotice';

/** The active thread above the composer. It fills a flex column, in the main window or a session window. */
export function Chat() {
  const threadId = useAssistant((state) => state.activeId);
  const folder = useAssistant((state) => folderOf(state, threadId));
  return (
    <ThreadFolder.Provider value={folder}>
      <UnsavedNotice />
      <Transcript threadId={threadId} />
      <Composer threadId={threadId} />
    </ThreadFolder.Provider>
  );
}
