import { NewChatButton } from '../chat/sidebar/NewChatButton';
import { Projects } from '../chat/sidebar/Projects';
import { ExpertList } from '../experts/screens/ExpertList';
import { ConnectionPill } from '../network/ConnectionPill';
import { SearchButton } from '../palette/PaletteHost';
import { PhoneButton } from '../phone/PhoneButton';
import { TaskList } from '../tasks/screens/TaskList';
import { AppIcon } from '../ui/AppIcon';
import styles from './Workspace.module.css';

/** Stays mounted while hidden, so that its lists keep what the user folded and scrolled. */
export function WorkspaceSidebar({ hidden }: { hidden: boolean }) {
  return (
    <aside aria-label="侧栏" className={styles.sidebar} hidden={hidden}>
      <header className={styles.brand}>
        <AppIcon size={32} />
        <div className={styles.brandText}>
          <strong>Zelvik</strong>
          <span>你的全能 AI 搭档</span>
        </div>
        <SearchButton />
        <PhoneButton />
      </header>
      <NewChatButton />
      <nav className={styles.lists}>
        <ExpertList />
        <TaskList />
        <Projects />
      </nav>
      <footer className={styles.foot}>
        <ConnectionPill />
      </footer>
    </aside>
  );
}
