import { File, Folder, X } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { baseName } from '../../lib/paths';
import { fileSize } from '../../lib/sizes';
import { Chip } from '../../ui/Badge';
import { IconButton } from '../../ui/Button';
import { PictureTile } from '../Picture';
import styles from './Composer.module.css';

export function Attachments() {
  const store = useAssistantStore();
  const attachments = useAssistant((state) => state.attachments);
  if (attachments.length === 0) return null;
  return (
    <div role="group" aria-label="附件" className={styles.attachments}>
      {attachments.map(({ path, kind, size }) => {
        const title = kind === 'folder' ? path : `${path}（${fileSize(size)}）`;
        const remove = () => store.removeAttachment(path);
        return kind === 'image' ? (
          <div key={path} className={styles.picture}>
            <PictureTile path={path} version={String(size)} title={title} />
            <IconButton icon={X} label="移除" className={styles.remove} onClick={remove} />
          </div>
        ) : (
          <Chip key={path} icon={kind === 'folder' ? Folder : File} title={title} onRemove={remove}>
            {baseName(path)}
          </Chip>
        );
      })}
    </div>
  );
}
