import { Folder, FolderLock, FolderPlus } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { folderName, folderOf } from '../../assistant/selectors';
import { Button } from '../../ui/Button';
import { classes } from '../../ui/classes';
import { Menu, MenuHeading, MenuItem, MenuSeparator } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import styles from './Composer.module.css';

const HEADING = '在哪个文件夹里干活';

export function FolderMenu({ threadId }: { threadId: string | null }) {
  const store = useAssistantStore();
  const projects = useAssistant((state) => state.projects);
  const folder = useAssistant((state) => folderOf(state, threadId));
  const name = useAssistant((state) => folderName(state, folder));
  const menu = usePopover();
  const fixed = threadId !== null;
  return (
    <>
      <Button
        variant="quiet"
        icon={fixed ? FolderLock : Folder}
        className={classes(styles.pill, styles.folder)}
        disabled={fixed}
        title={fixed ? `这个会话的工作目录已固定：${folder}` : `工作目录：${folder}`}
        {...menu.trigger}
      >
        <span>{name}</span>
      </Button>
      <Menu label={HEADING} side="above" {...menu.popover}>
        <MenuHeading>{HEADING}</MenuHeading>
        {projects.map((project) => (
          <MenuItem
            key={project}
            icon={Folder}
            title={project}
            checked={project === folder}
            onSelect={() => store.setDraftCwd(project)}
          >
            {folderName(store.get(), project)}
          </MenuItem>
        ))}
        <MenuSeparator />
        <MenuItem icon={FolderPlus} onSelect={() => store.addProject()}>
          添加文件夹…
        </MenuItem>
      </Menu>
    </>
  );
}
