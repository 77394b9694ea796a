import { Smartphone } from 'lucide-react';
import { useAssistant } from '../../assistant/context';
import type { InputItem, UserMessage } from '../../assistant/items';
import { readScheduledPrompt } from '../../assistant/scheduledPrompt';
import { ScheduledChip } from '../../tasks/screens/ScheduledChip';
import { isAbsolutePath } from '../../lib/links';
import { PictureTile } from '../Picture';
import styles from './items.module.css';

function textOf(part: InputItem): string[] {
  if (part.type === 'text') return [part.text];
  return part.type === 'mention' && isAbsolutePath(part.path) ? [part.path] : [];
}

export function UserMessageView({ message: { id, content } }: { message: UserMessage }) {
  const fromPhone = useAssistant((state) => state.fromPhone.includes(id));
  const written = content.flatMap(textOf).join('\n');
  const scheduled = readScheduledPrompt(written);
  const text = scheduled?.body ?? written;
  const pictures = content.filter((part) => part.type === 'localImage');
  return (
    <div className={styles.user}>
      {scheduled && <ScheduledChip {...scheduled} />}
      {pictures.length > 0 && (
        <div className={styles.pictures}>
          {pictures.map(({ path }) => (
            <PictureTile key={path} path={path} version={id} />
          ))}
        </div>
      )}
      {text && <p className={styles.bubble}>{text}</p>}
      {fromPhone && (
        <p className={styles.side} title="这条是在手机上发的（手机远程）">
          <Smartphone />
          来自手机
        </p>
      )}
    </div>
  );
}
