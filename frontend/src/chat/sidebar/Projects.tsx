import { Ellipsis, Folder, FolderMinus, FolderOpen, FolderPlus, SquarePen } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { folderForm, isValidFolder } from '../../assistant/folders';
import type { ThreadSummary } from '../../assistant/protocol';
import { defaultFolder, folderName } from '../../assistant/selectors';
import { native } from '../../bridge';
import { FilterBar } from '../../experts/screens/ExpertList';
import { useFilteredThreads } from '../../experts/screens/hooks';
import { showToast } from '../../lib/toast';
import { useNow } from '../../lib/useNow';
import { IconButton } from '../../ui/Button';
import { Menu, MenuItem } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import { SidebarNote, SidebarRow, SidebarSection } from '../../ui/Sidebar';
import { ThreadRow } from './ThreadRow';

const AGE_REFRESH_MS = 60_000;

/** Every project with its threads. A thread whose folder is unreadable goes to `fallback`. */
function groupByFolder(projects: string[], threads: ThreadSummary[], fallback: string) {
  const held = Map.groupBy(threads, ({ cwd }) => (isValidFolder(cwd) ? folderForm(cwd) : fallback));
  return [...new Set([...projects, ...held.keys()])].map((folder) => ({
    folder,
    threads: held.get(folder) ?? [],
  }));
}

function Project({ folder, threads, now }: { folder: string; threads: ThreadSummary[]; now: number }) {
  const store = useAssistantStore();
  const name = useAssistant((state) => folderName(state, folder));
  const isDefault = useAssistant((state) => folder === defaultFolder(state));
  const listing = useAssistant((state) => state.phase === 'starting');
  const [open, setOpen] = useState(true);
  const menu = usePopover();

  const newChatHere = () => {
    setOpen(true);
    store.newChat(folder);
  };
  const openFolder = () =>
    native.assistantOpenPath(folder).catch(() => showToast('打不开这个文件夹（可能已经不在了）'));
  const holdsThreads = threads.length > 0;
  return (
    <div role="group" aria-label={name}>
      <SidebarRow
        icon={open ? FolderOpen : Folder}
        title={folder}
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        onContextMenu={menu.openAtPointer}
        actions={
          <>
            <IconButton icon={SquarePen} size="small" label="在这个文件夹里新建聊天" onClick={newChatHere} />
            <IconButton icon={Ellipsis} size="small" label="更多" {...menu.trigger} />
          </>
        }
      >
        {name}
      </SidebarRow>
      <Menu label={name} {...menu.popover}>
        <MenuItem icon={FolderOpen} onSelect={openFolder}>
          打开文件夹
        </MenuItem>
        {!isDefault && (
          <MenuItem
            icon={FolderMinus}
            disabled={holdsThreads}
            title={
              holdsThreads ? '这个文件夹里还有聊天，先把聊天归档或删除' : '只是不再列出来，文件夹本身不动'
            }
            onSelect={() => store.removeProject(folder)}
          >
            从列表移除
          </MenuItem>
        )}
      </Menu>
      {open && threads.map((thread) => <ThreadRow key={thread.id} thread={thread} now={now} />)}
      {open && !holdsThreads && <SidebarNote indented>{listing ? '正在加载…' : '还没有聊天'}</SidebarNote>}
    </div>
  );
}

export function Projects() {
  const store = useAssistantStore();
  const projects = useAssistant((state) => state.projects);
  const { expert, threads } = useFilteredThreads();
  const fallback = useAssistant(defaultFolder);
  const now = useNow(AGE_REFRESH_MS);
  const groups = useMemo(() => groupByFolder(projects, threads, fallback), [projects, threads, fallback]);
  const shown = expert ? groups.filter((group) => group.threads.length > 0) : groups;
  return (
    <SidebarSection
      title="项目"
      actions={
        <IconButton
          icon={FolderPlus}
          size="small"
          label="添加文件夹作为项目"
          onClick={() => store.addProject()}
        />
      }
    >
      {expert && <FilterBar skill={expert} count={threads.length} />}
      {shown.map((group) => (
        <Project key={group.folder} {...group} now={now} />
      ))}
    </SidebarSection>
  );
}
