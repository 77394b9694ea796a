import { Files } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../assistant/context';
import { Dot } from '../ui/Badge';
import { Button } from '../ui/Button';
import { usePanelHeldBack } from './ArtifactsColumn';
import { artifactsOf, artifactsUnseen } from './list';

/** The header's button for the panel of the thread on screen. A thread that produced nothing has none. */
export function ArtifactsToggle() {
  const store = useAssistantStore();
  const open = useAssistant((state) => state.artifactsOpen);
  const threadId = useAssistant((state) => state.activeId ?? '');
  const count = useAssistant((state) => artifactsOf(state, threadId).length);
  const unseen = useAssistant((state) => artifactsUnseen(state, threadId));
  const heldBack = usePanelHeldBack(threadId);
  if (count === 0) return null;
  const news = unseen > 0 ? `（${unseen} 个更新了你还没看）` : '';
  const shown = open && !heldBack;
  return (
    <Button
      variant="quiet"
      icon={Files}
      aria-expanded={shown}
      disabled={heldBack}
      title={
        heldBack
          ? '助手在等你回答下面的问题，答完就能看这个会话做出来的文件'
          : `${shown ? '收起' : '看看'}这个会话做出来的文件${news}`
      }
      onClick={() => store.toggleArtifacts()}
    >
      产出 {count}
      {unseen > 0 && <Dot />}
    </Button>
  );
}
