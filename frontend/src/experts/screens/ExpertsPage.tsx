import { Download } from 'lucide-react';
import { useEffect } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import type { Skill } from '../../bridge';
import { Button } from '../../ui/Button';
import { LoadingState } from '../../ui/ListState';
import { SettingsGroup, SettingsRow } from '../../ui/SettingsRows';
import { ExpertAvatar } from '../Avatar';
import { expertName, isOwn } from '../state';
import { OwnExpert } from './OwnExpert';

const NOTES = [
  [
    '默认只在你这台电脑上',
    '提炼出来的方法不会自动上传。只有你点「分享给朋友」（发一个 7 天有效的分享码）或「投稿到专家库」时，才会把这一位传到服务器。',
  ],
  [
    '同一个会话再存一次',
    '默认是更新原来那位：把新的做法和纠正补进原来的方法，名字和头像不变；想要另起一位，选「另存为新专家」。',
  ],
  ['两种用法', '输入里出现它的关键词时会问你要不要用；不问也没关系——助手自己判断合适时也会用上。'],
  ['想改', '打开文件夹，SKILL.md 就是那套方法，直接改文字就行。'],
];

function OwnExperts({ experts }: { experts: Skill[] }) {
  const ready = useAssistant((state) => state.skillsReady);
  if (!ready) return <LoadingState />;
  if (experts.length > 0) return experts.map((skill) => <OwnExpert key={skill.slug} skill={skill} />);
  return (
    <SettingsRow
      title="还没有自己的专家"
      description="在某个做得满意的会话里，点标题栏的「存成我的专家」，助手会把那套做法提炼成技能。以后输入类似的活，会提醒你用它。"
    />
  );
}

function Recommended({ experts }: { experts: Skill[] }) {
  return (
    <SettingsGroup title="推荐专家（后台设定）">
      {experts.map((skill) => (
        <SettingsRow
          key={skill.slug}
          leading={<ExpertAvatar skill={skill} size={32} />}
          title={expertName(skill)}
          description={skill.from_user ? `${skill.title} · 来自 ${skill.from_user}` : skill.title}
        />
      ))}
      <SettingsRow
        title="这些由后台统一管理"
        description="你有了自己的专家之后，界面上就只显示你自己的；推荐的仍然装在本机，助手判断合适时照样会用。"
      />
    </SettingsGroup>
  );
}

export function ExpertsPage() {
  const store = useAssistantStore();
  const skills = useAssistant((state) => state.skills);
  const recommended = skills.filter((skill) => !isOwn(skill));
  // The user may have changed the folders by hand.
  useEffect(() => void store.loadSkills(), [store]);
  return (
    <>
      <SettingsGroup>
        <SettingsRow
          title="有朋友给你分享码？"
          description="输入 6 位分享码（或粘贴分享链接），先看过整套方法再决定装不装。"
        >
          <Button icon={Download} onClick={() => store.openImport()}>
            导入专家
          </Button>
        </SettingsRow>
      </SettingsGroup>
      <SettingsGroup>
        <OwnExperts experts={skills.filter(isOwn)} />
      </SettingsGroup>
      {recommended.length > 0 && <Recommended experts={recommended} />}
      <SettingsGroup title="它是怎么工作的">
        {NOTES.map(([title, description]) => (
          <SettingsRow key={title} title={title} description={description} />
        ))}
      </SettingsGroup>
    </>
  );
}
