import { AppWindow, Archive, Clock, Ellipsis, Pencil, Pin, Trash2 } from 'lucide-react';
import { memo, useRef, useState, type KeyboardEvent } from 'react';
import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import type { ThreadSummary } from '../../assistant/protocol';
import { threadTitle } from '../../assistant/selectors';
import { isComposing } from '../../lib/keyboard';
import { shortAge } from '../../lib/time';
import { openSessionWindow, pinToDesktop } from '../../sessions/identity';
import { draftFromThread } from '../../tasks/drafts';
import { Badge, Dot } from '../../ui/Badge';
import { IconButton } from '../../ui/Button';
import { TextInput } from '../../ui/Input';
import { Menu, MenuItem, MenuSeparator } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import { Spinner } from '../../ui/Progress';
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

function RenameBox({ thread, onDone }: { thread: ThreadSummary; onDone: () => void }) {
  const store = useAssistantStore();
  const title = threadTitle(thread);
  // Taking the box away blurs it, which must not save a second time or after Escape.
  const finished = useRef(false);
  const finish = (name: string) => {
    if (finished.current) return;
    finished.current = true;
    if (name !== '' && name !== title) void store.rename(thread.id, name);
    onDone();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (isComposing(event)) return;
    if (event.key === 'Enter') finish(event.currentTarget.value.trim());
    if (event.key === 'Escape') finish(title);
  };
  return (
    <TextInput
      autoFocus
      aria-label="重命名"
      className={styles.rename}
      defaultValue={title}
      onFocus={(event) => event.target.select()}
      onBlur={(event) => finish(event.target.value.trim())}
      onKeyDown={onKeyDown}
    />
  );
}

function DeleteItem({ threadId }: { threadId: string }) {
  const store = useAssistantStore();
  const [asked, setAsked] = useState(false);
  return (
    <MenuItem
      icon={Trash2}
      danger
      keepOpen={!asked}
      onSelect={() => (asked ? store.remove(threadId) : setAsked(true))}
    >
      {asked ? '确认删除（找不回来）' : '删除'}
    </MenuItem>
  );
}

export const ThreadRow = memo(function ThreadRow({ thread, now }: ThreadRowProps) {
  const store = useAssistantStore();
  const active = useAssistant((state) => state.activeId === thread.id);
  const [renaming, setRenaming] = useState(false);
  const menu = usePopover();
  const title = threadTitle(thread);
  if (renaming) return <RenameBox thread={thread} onDone={() => setRenaming(false)} />;
  return (
    <>
      <SidebarRow
        indented
        active={active}
        title={thread.preview}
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
        <DeleteItem threadId={thread.id} />
      </Menu>
    </>
  );
});
