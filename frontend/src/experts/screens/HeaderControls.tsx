// The experts in the chat's header.
import { ChevronDown, RefreshCw, Sparkles, UserPlus } from 'lucide-react';
import { useAssistant, useAssistantStore, useThread } from '../../assistant/context';
import { Button } from '../../ui/Button';
import { Menu, MenuItem } from '../../ui/Menu';
import { usePopover } from '../../ui/Popover';
import { Spinner } from '../../ui/Progress';
import { ExpertAvatar } from '../Avatar';
import { expertName, expertSavedFrom } from '../state';
import { methodsUsed, WAIT_FOR_TURN, writtenSoFar } from '../texts';
import styles from './experts.module.css';
import { useExpertsOf } from './hooks';

interface Props {
  threadId: string;
}

export function ExpertChip({ threadId }: Props) {
  const store = useAssistantStore();
  const experts = useExpertsOf(threadId);
  const [first] = experts;
  const filtering = useAssistant((state) => state.expertFilter === first?.slug);
  if (!first) return null;
  const click = filtering ? '再点一次显示全部会话' : `点一下：左边只列用过${expertName(first)}的会话`;
  return (
    <button
      type="button"
      className={styles.chip}
      aria-pressed={filtering}
      title={`${methodsUsed(experts)}\n${click}`}
      onClick={() => store.setExpertFilter(filtering ? null : first.slug)}
    >
      <ExpertAvatar skill={first} size={18} />
      <span>{expertName(first)}</span>
      {experts.length > 1 && `+${experts.length - 1}`}
    </button>
  );
}

export function DistillError({ threadId }: Props) {
  const store = useAssistantStore();
  const error = useAssistant((state) => state.distillError);
  return (
    error?.threadId === threadId && (
      <button
        type="button"
        className={styles.failure}
        title={error.message}
        onClick={() => store.dismissDistillError()}
      >
        没存成：{error.message}
      </button>
    )
  );
}

function Distilling() {
  const chars = useAssistant((state) => state.distillChars);
  return (
    <Button variant="quiet" disabled className={styles.progress}>
      <Spinner />
      提炼中…{writtenSoFar(chars)}
    </Button>
  );
}

export function SaveExpertButton({ threadId }: Props) {
  const store = useAssistantStore();
  const distilling = useAssistant((state) => state.distilling);
  const saved = useAssistant((state) => expertSavedFrom(state.skills, threadId));
  const busy = useThread(threadId, (thread) => thread.busy);
  const loaded = useThread(threadId, (thread) => thread.loaded);
  const menu = usePopover();
  if (distilling === threadId) return <Distilling />;

  const button = (purpose: string) => ({
    variant: 'quiet' as const,
    icon: Sparkles,
    disabled: busy || !loaded || distilling !== null,
    title: busy ? WAIT_FOR_TURN : purpose,
  });
  const saveAsNew = () => store.distillThread(threadId);
  if (!saved) {
    return (
      <Button
        {...button('把这个会话里的做法提炼成你自己的技能。以后输入类似的活，会提醒你用它')}
        onClick={saveAsNew}
      >
        存成我的专家
      </Button>
    );
  }
  return (
    <>
      <Button {...button(`这个会话存过「${expertName(saved)}」`)} {...menu.trigger}>
        更新专家
        <ChevronDown />
      </Button>
      <Menu label="更新专家" align="end" {...menu.popover}>
        <MenuItem
          icon={RefreshCw}
          hint="把这个会话里新的做法和纠正补进原来的方法；名字、头像不变"
          onSelect={() => store.distillThread(threadId, { update: saved.slug })}
        >
          更新「{expertName(saved)}」
        </MenuItem>
        <MenuItem icon={UserPlus} hint="重新起一位：新名字、新头像" onSelect={saveAsNew}>
          另存为新专家
        </MenuItem>
      </Menu>
    </>
  );
}
