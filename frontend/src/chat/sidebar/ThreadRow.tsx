import { AppWindow, Archive, Clock, Ellipsis, Pencil, Pin, Trash2 } from 'lucide-react';
import { memo, useState } from 'react';
import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import type { ThreadSummary } from '../../assistant/protocol';
import { threadTitle } from '../../assistant/selectors';
import { ExpertAvatar } from '../../experts/Avatar';
import { useExpertsOf } from '../../experts/screens/hooks';
import { methodsUsed } from '../../experts/texts';
import { shortAge } from '../../lib/time';
import { openSessionWindow, pinToDesktop } from '../../sessions/identity';
import { draftFromThread } from '../../tasks/drafts';
import { Badge, Dot } from '../../ui/Badge';
import { IconButton } from '../../ui/Button';
import { ConfirmingMenuItem, Menu, MenuItem, MenuSeparator } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import { Spinner } from '../../ui/Progress';
import { RenameInput } from '../../ui/RenameInput';
import { SidebarRow } from '../../ui/Sidebar';
import styles from './sidebar.module.css';

interface ThreadRowProps {
  thread: ThreadSummary;
  now: number;
}

function ThreadMark({ thread: { id, updatedAt }, now }: ThreadRowProps) {
  const questions = useThread(id, (thread) => thread.asks.length);
  const busy = useThread(id, (thread) => thread.busy);
  const unread = useThread(id, (thread) => thread.unread);
  if (questions > 0)
    return (
      <Badge solid tone="attention" title="等待你的确认">
        {questions}
      </Badge>
    );
  if (busy) return <Spinner label="工作中" />;
  return unread ? <Dot label="做完了，还没看" /> : shortAge(updatedAt * 1000, now);
}

export const ThreadRow = memo(function ThreadRow({ thread, now }: ThreadRowProps) {
  const store = useAssistantStore();
  const active = useAssistant((state) => state.activeId === thread.id);
  const [renaming, setRenaming] = useState(false);
  const menu = usePopover();
  const title = threadTitle(thread);
  const experts = useExpertsOf(thread.id);
  if (renaming) {
    return (
      <RenameInput
        aria-label="重命名"
        className={styles.rename}
        current={title}
        onRename={(name) => store.rename(thread.id, name)}
        onDone={() => setRenaming(false)}
      />
    );
  }
  return (
    <>
      <SidebarRow
        indented
        active={active}
        leading={experts[0] && <ExpertAvatar skill={experts[0]} size={16} />}
        title={experts.length > 0 ? `${thread.preview}\n${methodsUsed(experts)}` : thread.preview}
        trailing={<ThreadMark thread={thread} now={now} />}
        actions={<IconButton icon={Ellipsis} size="small" label="更多" {...menu.trigger} />}
        onClick={() => store.openThread(thread.id)}
        onContextMenu={menu.openAtPointer}
      >
        {title}
      </SidebarRow>
      <Menu label={title} {...menu.popover}>
        <MenuItem icon={Pencil} onSelect={() => setRenaming(true)}>
          重命名
        </MenuItem>
        <MenuItem
          icon={AppWindow}
          title="这个会话单独开一个窗口：只有对话，可以同时开好几个"
          onSelect={() => openSessionWindow(thread.id)}
        >
          在单独窗口打开
        </MenuItem>
        <MenuItem
          icon={Pin}
          title="桌面上放一个图标（专家的头像），以后双击直接打开这个会话"
          onSelect={() => pinToDesktop(store.get(), thread.id)}
        >
          钉到桌面
        </MenuItem>
        <MenuItem
          icon={Clock}
          title="到点自动接着这个会话做一件事"
          onSelect={() => store.openTaskEditor(draftFromThread(store.get(), thread.id))}
        >
          定时运行…
        </MenuItem>
        <MenuSeparator />
        <MenuItem icon={Archive} onSelect={() => store.archive(thread.id)}>
          归档
        </MenuItem>
        <ConfirmingMenuItem
          icon={Trash2}
          danger
          confirmation="确认删除（找不回来）"
          onSelect={() => store.remove(thread.id)}
        >
          删除
        </ConfirmingMenuItem>
      </Menu>
    </>
  );
});
