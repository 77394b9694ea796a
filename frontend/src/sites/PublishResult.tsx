import { Globe } from 'lucide-react';
import { toolResultText, type DynamicToolCall } from '../assistant/items';
import { Card } from '../ui/Card';
import { Notice } from '../ui/Notice';
import { readOutcome } from './results';
import { ShareLink, shortLink } from './SiteLink';
import styles from './sites.module.css';

/** The transcript's line for a `publish_web` call that has been answered. */
export function PublishResult({ call }: { call: DynamicToolCall }) {
  const outcome = readOutcome(toolResultText(call));
  switch (outcome?.kind) {
    case 'published':
      return (
        <Card>
          <ShareLink url={outcome.link}>
            <Globe className={styles.online} />
            <strong>已发布</strong>
          </ShareLink>
        </Card>
      );
    case 'deleted':
      return <p className={styles.side}>网站已删除{outcome.link && ` · ${shortLink(outcome.link)}`}</p>;
    case 'failed':
      return <Notice tone="danger">{outcome.text}</Notice>;
    case 'nothing':
      return <p className={styles.side}>{outcome.text}</p>;
    default:
      return null;
  }
}
