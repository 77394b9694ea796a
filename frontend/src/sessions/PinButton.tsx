import { Pin } from 'lucide-react';
import { useAssistantStore } from '../assistant/context';
import { useAction } from '../lib/useAction';
import { IconButton } from '../ui/Button';
import { pinToDesktop } from './identity';

export function PinButton({ threadId, disabled }: { threadId: string; disabled?: boolean }) {
  const store = useAssistantStore();
  const [pin, pinning] = useAction(() => pinToDesktop(store.get(), threadId));
  return (
    <IconButton
      icon={Pin}
      label="钉到桌面"
      title="钉到桌面：以后双击桌面上的图标直接打开这个会话"
      disabled={disabled || pinning}
      onClick={() => pin()}
    />
  );
}
