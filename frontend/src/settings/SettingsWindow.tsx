import { X } from 'lucide-react';
import { Suspense, useState } from 'react';
import { closeSettings, openSettings, type SettingsPageId } from '../lib/navigation';
import { IconButton } from '../ui/Button';
import { Modal } from '../ui/Dialog';
import { ErrorBoundary } from '../ui/ErrorBoundary';
import { TextInput } from '../ui/Input';
import { FailedState } from '../ui/ListState';
import { SidebarNote, SidebarRow, SidebarSection } from '../ui/Sidebar';
import { findPages, SETTINGS_PAGES } from './pages';
import styles from './SettingsWindow.module.css';

function PageList({ current }: { current: SettingsPageId }) {
  const [search, setSearch] = useState('');
  const groups = findPages(search);
  return (
    <div className={styles.side}>
      <TextInput
        aria-label="搜索设置"
        placeholder="搜索设置"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      <nav>
        {groups.map(([group, pages]) => (
          <SidebarSection key={group} title={group}>
            {pages.map(({ id, icon, label }) => (
              <SidebarRow key={id} icon={icon} active={id === current} onClick={() => openSettings(id)}>
                {label}
              </SidebarRow>
            ))}
          </SidebarSection>
        ))}
        {groups.length === 0 && <SidebarNote>没有匹配的设置</SidebarNote>}
      </nav>
    </div>
  );
}

const pageFailure = (error: string) => (
  <FailedState>
    <p>这一页没能显示出来，换到别的页面再回来试试。</p>
    <p>{error}</p>
  </FailedState>
);

export function SettingsWindow({ page, intent }: { page: SettingsPageId; intent?: string }) {
  const { label, Page } = SETTINGS_PAGES.find(({ id }) => id === page)!;
  return (
    <Modal label="设置" onClose={closeSettings} className={styles.window}>
      <PageList current={page} />
      <div className={styles.page}>
        <header>
          <h2>{label}</h2>
          <IconButton icon={X} label="关闭" onClick={closeSettings} />
        </header>
        <div key={page} className={styles.body}>
          <ErrorBoundary fallback={pageFailure}>
            <Suspense>
              <Page intent={intent} />
            </Suspense>
          </ErrorBoundary>
        </div>
      </div>
    </Modal>
  );
}
