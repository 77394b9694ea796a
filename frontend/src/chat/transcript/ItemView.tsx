import { useAssistant } from '../../assistant/context';
import type { Item, Usage } from '../../assistant/items';
import { clockTime, dayAndTime, daysAway, durationText } from '../../lib/time';
import { Notice } from '../../ui/Notice';
import { shortModelName } from '../../lib/modelNames';
import { AgentMessageView } from './AgentMessageView';
import { hasCard } from '../../assistant/groups';
import styles from './items.module.css';
import { RawItem } from './RawItem';
import { NoteLine } from './StepsGroup';
import { TOOL_RESULT_CARDS } from './toolCards';
import { UserMessageView } from './UserMessageView';

function UsageLine({ usage: { model, durationMs, requests, tokens, at } }: { usage: Usage }) {
  const ended = daysAway(at) === 0 ? clockTime(at) : dayAndTime(at);
  return (
    <p className={styles.side} title={`${requests} 次模型请求，合计 ${tokens} tokens`}>
      {[shortModelName(model), `用时 ${durationText(durationMs)}`, ended].filter(Boolean).join(' · ')}
    </p>
  );
}

/** An item that stands on its own. */
export function ItemView({ threadId, item }: { threadId: string; item: Item }) {
  const debug = useAssistant((state) => state.debug);
  switch (item.type) {
    case 'userMessage':
      return <UserMessageView message={item} />;
    case 'agentMessage':
      return <AgentMessageView message={item} />;
    case '_usage':
      return <UsageLine usage={item} />;
    case '_error':
      return <Notice tone="danger">{item.message}</Notice>;
    case '_info':
      return <Notice>{item.message}</Notice>;
    case '_note':
    case '_review':
      return <NoteLine note={item} />;
    case 'dynamicToolCall': {
      const ResultCard = TOOL_RESULT_CARDS[item.tool];
      if (ResultCard && hasCard(item)) return <ResultCard threadId={threadId} call={item} />;
    }
  }
  return debug && <RawItem item={item} />;
}
