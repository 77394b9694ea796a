import { useAssistant } from '../assistant/context';
import { NewChatButton } from '../chat/sidebar/NewChatButton';
import { Projects } from '../chat/sidebar/Projects';
import { ExpertList } from '../experts/screens/ExpertList';
import { ConnectionPill } from '../network/ConnectionPill';
import { SearchButton } from '../palette/PaletteHost';
import { PhoneButton } from '../phone/PhoneButton';
import { TaskList } from '../tasks/screens/TaskList';
import { AppIcon } from '../ui/AppIcon';
import { SidebarNote } from '../ui/Sidebar';
import styles from './Workspace.module.css';

/**
 * Drawn once the experts and the tasks have been read: a list that grew after it was drawn would move
 * the sections below it, and a click meant for their buttons would land beside them.
 */
function Lists() {
  const read = useAssistant((state) => state.skillsReady && state.tasksTried);
  if (!read) return <SidebarNote>正在加载…</SidebarNote>;
  return (
    <>
      <ExpertList />
      <TaskList />
      <Projects />
    </>
  );
}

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
        <Lists />
      </nav>
      <footer className={styles.foot}>
        <ConnectionPill />
      </footer>
    </aside>
  );
}
