// One of the user's own experts on the settings page.
import { Clock, Ellipsis, FolderOpen, Image, Pencil, Share2, Shuffle, Trash2, Upload } from 'lucide-react';
import { useState } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { native, type Skill } from '../../bridge';
import { calendarDate } from '../../lib/time';
import { showToast } from '../../lib/toast';
import { Badge } from '../../ui/Badge';
import { Button, IconButton } from '../../ui/Button';
import { ConfirmingMenuItem, Menu, MenuItem, MenuSeparator } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import { Spinner } from '../../ui/Progress';
import { RenameInput } from '../../ui/RenameInput';
import { SettingsBlock } from '../../ui/SettingsRows';
import { ExpertAvatar } from '../Avatar';
import { shownCode } from '../shareCode';
import { expertName, isSharedNow, workOn, type ExpertWork } from '../state';
import styles from './experts.module.css';
import { Duties, Person } from './Person';

const MAX_NAME_LENGTH = 12;

const WORK_TEXTS: Record<ExpertWork, string> = {
  avatar: '画着头像呢…',
  recast: '正在换形象：起名字、画头像，大约一分钟…',
  submit: '提交中…',
};

function Facts({ skill }: { skill: Skill }) {
  const changed = Date.parse(skill.updated || skill.created);
  return (
    <span className={styles.line}>
      {!Number.isNaN(changed) && `${calendarDate(changed)}${skill.updated && ' 更新'}`}
      {skill.origin === 'imported' && <Badge>来自 {skill.from_user || '朋友'}的分享</Badge>}
      {isSharedNow(skill) && (
        <Badge tone="accent">
          分享中 · {shownCode(skill.share_code)} · {calendarDate(Date.parse(skill.share_expires))}到期
        </Badge>
      )}
      {skill.submitted && <Badge tone="good">已投稿</Badge>}
    </span>
  );
}

function MoreMenu({ skill, busy, onRename }: { skill: Skill; busy: boolean; onRename: () => void }) {
  const store = useAssistantStore();
  const menu = usePopover();
  const { slug } = skill;
  const reveal = () => native.assistantOpenPath(skill.path, true).catch(() => showToast('打不开'));
  return (
    <>
      <IconButton icon={Ellipsis} label="更多" {...menu.trigger} />
      <Menu label={expertName(skill)} align="end" {...menu.popover}>
        {skill.origin !== 'imported' && (
          <MenuItem
            icon={Upload}
            disabled={busy}
            title="管理员设为推荐后，没有自己专家的用户都会看到这位专家"
            onSelect={() => store.shareSkill(slug)}
          >
            投稿到专家库
          </MenuItem>
        )}
        <MenuItem
          icon={Clock}
          title="到点按这位专家的方法自动做一件事"
          onSelect={() => store.scheduleExpert(skill)}
        >
          定时运行…
        </MenuItem>
        <MenuItem icon={Pencil} disabled={busy} onSelect={onRename}>
          改名
        </MenuItem>
        <MenuItem
          icon={Image}
          disabled={busy}
          title="照现在的名字和外形再画一张"
          onSelect={() => store.generateSkillAvatar(slug)}
        >
          {skill.avatar ? '重新画头像' : '画头像'}
        </MenuItem>
        <ConfirmingMenuItem
          icon={Shuffle}
          disabled={busy}
          title="换一个人：重新起名、定样子、画头像，方法不变"
          confirmation="确认更换"
          warning="名字和头像都会换成新的，方法不变"
          onSelect={() => store.recastSkill(slug)}
        >
          换个形象
        </ConfirmingMenuItem>
        <MenuItem icon={FolderOpen} title="SKILL.md 就是那套方法，可以直接改" onSelect={reveal}>
          打开文件夹
        </MenuItem>
        <MenuSeparator />
        <ConfirmingMenuItem
          icon={Trash2}
          danger
          confirmation="确认删除"
          onSelect={() => store.deleteSkill(slug)}
        >
          删除
        </ConfirmingMenuItem>
      </Menu>
    </>
  );
}

export function OwnExpert({ skill }: { skill: Skill }) {
  const store = useAssistantStore();
  const work = useAssistant((state) => workOn(state, skill.slug));
  const [renaming, setRenaming] = useState(false);
  const nameInput = renaming && (
    <RenameInput
      aria-label="负责人的名字"
      placeholder="负责人的名字"
      maxLength={MAX_NAME_LENGTH}
      current={skill.name}
      onRename={(name) => store.renameSkill(skill.slug, name)}
      onDone={() => setRenaming(false)}
    />
  );
  return (
    <SettingsBlock>
      <Person
        expert={skill}
        avatar={<ExpertAvatar skill={skill} size={44} />}
        heading={nameInput}
        facts={!renaming && <Facts skill={skill} />}
      >
        <Button
          icon={Share2}
          title="发一个 7 天有效的分享码、链接或海报，朋友输入分享码就能导入"
          onClick={() => store.openShare(skill.slug)}
        >
          分享给朋友
        </Button>
        <MoreMenu skill={skill} busy={work !== undefined} onRename={() => setRenaming(true)} />
      </Person>
      <Duties summary={skill.summary} triggers={skill.triggers} />
      {work && (
        <p role="status" className={styles.working}>
          <Spinner />
          {WORK_TEXTS[work]}
        </p>
      )}
    </SettingsBlock>
  );
}
