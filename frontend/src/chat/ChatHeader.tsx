import { PanelLeft, Settings } from 'lucide-react';
import { openSettings } from '../lib/navigation';
import { PhonePill } from '../phone/PhonePill';
import { IconButton } from '../ui/Button';
import { ColumnHeader } from '../ui/ColumnHeader';

interface ChatHeaderProps {
  sidebarShown: boolean;
  onToggleSidebar: () => void;
}

export function ChatHeader({ sidebarShown, onToggleSidebar }: ChatHeaderProps) {
  return (
    <ColumnHeader
      leading={
        <IconButton
          icon={PanelLeft}
          label={sidebarShown ? '隐藏侧栏' : '显示侧栏'}
          onClick={onToggleSidebar}
        />
      }
      title="新聊天"
    >
      {!sidebarShown && <PhonePill />}
      <IconButton icon={Settings} label="设置" onClick={() => openSettings()} />
    </ColumnHeader>
  );
}
