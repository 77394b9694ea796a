import { SquarePen } from 'lucide-react';
import { useAssistantStore } from '../../assistant/context';
import { Button } from '../../ui/Button';
import styles from './sidebar.module.css';

export function NewChatButton() {
  const store = useAssistantStore();
  return (
    <Button icon={SquarePen} className={styles.newChat} onClick={() => store.newChat()}>
      新聊天
    </Button>
  );
}
