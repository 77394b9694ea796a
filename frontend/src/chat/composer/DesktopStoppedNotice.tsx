import { MonitorX } from 'lucide-react';
import { useState } from 'react';
import { useAssistantStore, useThread } from '../../assistant/context';
import { useAction } from '../../lib/useAction';
import { Button } from '../../ui/Button';
import { Card, CardText } from '../../ui/Card';
import { EMERGENCY_STOP } from '../../setup/permissions';

function StoppedCard({ threadId }: { threadId: string }) {
  const store = useAssistantStore();
  const [warnedOf, setWarnedOf] = useState(0);
  const [restore, restoring] = useAction(async () => {
    const others = store.busyOthers(threadId);
    if (others > 0 && warnedOf === 0) setWarnedOf(others);
    else await store.restoreDesktop();
  });
  return (
    <Card
      tone="attention"
      icon={MonitorX}
      title="桌面操控在这个会话里停了"
      aside={warnedOf > 0 && `另外 ${warnedOf} 个会话正在做事，恢复会打断它们。`}
      actions={
        <>
          <Button onClick={() => store.dismissDesktopStop(threadId)}>先不用</Button>
          <Button variant="primary" disabled={restoring} onClick={restore}>
            {warnedOf > 0 ? '仍然恢复' : '恢复桌面操控'}
          </Button>
        </>
      }
    >
      <CardText>
        桌面操控被叫停了。为了安全，这个会话里助手不会再动你的电脑。要让它接着操作，点「恢复桌面操控」：助手会重新启动一下，聊天记录都在。以后
        {EMERGENCY_STOP}。
      </CardText>
    </Card>
  );
}

export function DesktopStoppedNotice({ threadId }: { threadId: string }) {
  return useThread(threadId, (thread) => thread.desktopStopped) && <StoppedCard threadId={threadId} />;
}
