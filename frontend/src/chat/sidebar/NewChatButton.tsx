import { SquarePen } from 'lucide-react';
import { useAssistantStore } from '../../assistant/context';
import { Button } from '../../ui/Button';
import styles from './sidebar.module.css';

export function NewChatButton() {
  const store = useAssistantStore();
  const newChat = () => {
    store.setExpertFilter(null);
    store.newChat();
  };
  return (
    <Button icon={SquarePen} className={styles.newChat} onClick={newChat}>
      新聊天
    </Button>
  );
}
