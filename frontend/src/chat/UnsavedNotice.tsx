// Says, while the answer is still on screen, that the agent could not store the conversation.
import { X } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { IconButton } from '../ui/Button';
import { Notice } from '../ui/Notice';
import { TechnicalDetail } from '../ui/TechnicalDetail';

export function UnsavedNotice() {
  const store = useAssistantStore();
  const line = useAssistant((state) => state.unsaved);
  if (line === null) return null;
  const close = <IconButton icon={X} size="small" label="知道了" onClick={store.dismissUnsaved} />;
  return (
    <Notice banner tone="danger" actions={close}>
      磁盘满了，对话没能保存：关掉 Zelvik 后，刚才的对话会找不回来。请先复制要留下的回答，再清理出一些空间。
      <TechnicalDetail cause={line} />
    </Notice>
  );
}
