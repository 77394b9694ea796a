import { Copy } from 'lucide-react';
import { memo } from 'react';
import { useAssistantStore, useLiveItem } from '../../assistant/context';
import type { AgentMessage } from '../../assistant/items';
import { copyText } from '../../lib/clipboard';
import { useBrief } from '../../lib/useBrief';
import { Button } from '../../ui/Button';
import { Markdown } from '../markdown/Markdown';
import { useMarkdown } from '../markdown/useMarkdown';
import { PictureVersion } from '../../lib/pictures';
import styles from './items.module.css';
import { LinkedFiles } from './LinkedFiles';

const OUTCOME_SHOWN_MS = 1500;

const CopyButton = memo(function CopyButton({ message }: { message: AgentMessage }) {
  const { streams } = useAssistantStore();
  const [outcome, setOutcome] = useBrief<string>(OUTCOME_SHOWN_MS);
  const copy = async () => setOutcome((await copyText(streams.latest(message).text)) ? '已复制' : '复制失败');
  return (
    <Button size="small" icon={Copy} className={styles.copy} onClick={copy}>
      {outcome ?? '复制'}
    </Button>
  );
});

export function AgentMessageView({ message }: { message: AgentMessage }) {
  const blocks = useMarkdown(useLiveItem(message).text);
  if (blocks.length === 0) return null;
  return (
    <article className={styles.answer}>
      <PictureVersion.Provider value={message.id}>
        <Markdown blocks={blocks} />
      </PictureVersion.Provider>
      <LinkedFiles blocks={blocks} />
      <CopyButton message={message} />
    </article>
  );
}
