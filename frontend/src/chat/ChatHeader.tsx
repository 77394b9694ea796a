import { PanelLeft, Settings } from 'lucide-react';
import { ArtifactsToggle } from '../artifacts/ArtifactsToggle';
import { useAssistant } from '../assistant/context';
import { defaultFolder, folderOf, threadSummary, threadTitle } from '../assistant/selectors';
import { DistillError, ExpertChip, SaveExpertButton } from '../experts/screens/HeaderControls';
import { openSettings } from '../lib/navigation';
import { baseName } from '../lib/paths';
import { SearchButton } from '../palette/PaletteHost';
import { PhonePill } from '../phone/PhonePill';
import { PinButton } from '../sessions/PinButton';
import { IconButton } from '../ui/Button';
import { ColumnHeader } from '../ui/ColumnHeader';
import { AssistantCondition } from './AssistantCondition';
import styles from './ChatHeader.module.css';

interface ChatHeaderProps {
  sidebarShown: boolean;
  onToggleSidebar: () => void;
}

function FolderName() {
  const folder = useAssistant((state) => folderOf(state, state.activeId));
  const isDefault = useAssistant((state) => folder === defaultFolder(state));
  return (
    !isDefault && (
      <span className={styles.folder} title={folder}>
        {baseName(folder)}
      </span>
    )
  );
}

export function ChatHeader({ sidebarShown, onToggleSidebar }: ChatHeaderProps) {
  const threadId = useAssistant((state) => state.activeId);
  const title = useAssistant((state) => threadTitle(threadSummary(state, threadId)));
  return (
    <ColumnHeader
      leading={
        <IconButton
          icon={PanelLeft}
          label={sidebarShown ? '隐藏侧栏' : '显示侧栏'}
          onClick={onToggleSidebar}
        />
      }
      title={title}
      details={
        <>
          {threadId !== null && <ExpertChip threadId={threadId} />}
          <FolderName />
          <AssistantCondition />
          {threadId !== null && <DistillError threadId={threadId} />}
        </>
      }
    >
      {!sidebarShown && <PhonePill />}
      {!sidebarShown && <SearchButton />}
      <ArtifactsToggle />
      {threadId !== null && <SaveExpertButton threadId={threadId} />}
      {threadId !== null && <PinButton threadId={threadId} />}
      <IconButton icon={Settings} label="设置" onClick={() => openSettings()} />
    </ColumnHeader>
  );
}
