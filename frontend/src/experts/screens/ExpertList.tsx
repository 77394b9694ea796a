// The experts in the sidebar.
import { Clock, Download, Settings2, Share2, X } from 'lucide-react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import type { Skill } from '../../bridge';
import { openSettings } from '../../lib/navigation';
import { IconButton } from '../../ui/Button';
import { SidebarNote, SidebarRow, SidebarSection } from '../../ui/Sidebar';
import { ExpertAvatar } from '../Avatar';
import { expertName, expertRole, isOwn } from '../state';
import styles from './experts.module.css';
import { useShownExperts } from './hooks';

function ExpertRow({ skill }: { skill: Skill }) {
  const store = useAssistantStore();
  const filtering = useAssistant((state) => state.expertFilter === skill.slug);
  const name = expertName(skill);
  const click = filtering
    ? '再点一次显示全部会话'
    : '点一下：用这位专家的方法开新会话，下面只列用过这位专家的会话';
  return (
    <SidebarRow
      leading={<ExpertAvatar skill={skill} size={20} />}
      detail={expertRole(skill)}
      active={filtering}
      title={`${skill.summary || skill.title}\n${click}`}
      onClick={() => store.pickExpert(skill)}
      actions={
        <>
          <IconButton
            icon={Clock}
            size="small"
            label={`定时运行「${name}」：到点按这位专家的方法做一件事`}
            onClick={() => store.scheduleExpert(skill)}
          />
          {isOwn(skill) && (
            <IconButton
              icon={Share2}
              size="small"
              label={`把「${name}」分享给朋友`}
              onClick={() => store.openShare(skill.slug)}
            />
          )}
        </>
      }
    >
      {name}
    </SidebarRow>
  );
}

export function ExpertList() {
  const store = useAssistantStore();
  const { experts, recommended } = useShownExperts();
  return (
    <SidebarSection
      title={recommended ? '推荐专家' : '我的专家'}
      actions={
        <>
          <IconButton
            icon={Download}
            size="small"
            label="导入专家（输入朋友给的分享码）"
            onClick={() => store.openImport()}
          />
          <IconButton
            icon={Settings2}
            size="small"
            label="管理我的专家（分享、改名、画头像、删除）"
            onClick={() => openSettings('skills')}
          />
        </>
      }
    >
      {experts.map((skill) => (
        <ExpertRow key={skill.slug} skill={skill} />
      ))}
      {experts.length === 0 && <SidebarNote>在做得满意的会话里，点标题栏的「存成我的专家」</SidebarNote>}
    </SidebarSection>
  );
}

/** Stands above the threads while they are filtered by an expert. */
export function FilterBar({ skill, count }: { skill: Skill; count: number }) {
  const store = useAssistantStore();
  const name = expertName(skill);
  return (
    <>
      <div className={styles.filter}>
        <span>
          {name} 用过的会话 · {count}
        </span>
        <IconButton icon={X} size="small" label="显示全部会话" onClick={() => store.setExpertFilter(null)} />
      </div>
      {count === 0 && (
        <SidebarNote>还没有用过{name}的会话。在右边输入框说一句，就按这位专家的方法开始。</SidebarNote>
      )}
    </>
  );
}
