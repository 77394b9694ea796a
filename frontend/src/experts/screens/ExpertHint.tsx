import { X } from 'lucide-react';
import type { MouseEvent } from 'react';
import { useAssistant, useAssistantStore } from '../../assistant/context';
import { Button, IconButton } from '../../ui/Button';
import { ExpertAvatar } from '../Avatar';
import { expertName } from '../state';
import styles from './experts.module.css';

/** Above the message box: the expert that fits the text, or the one that was chosen. */
export function ExpertHint() {
  const store = useAssistantStore();
  const hint = useAssistant((state) => state.skillHint);
  if (!hint) return null;
  const name = expertName(hint.skill);
  const avatar = <ExpertAvatar skill={hint.skill} size={20} />;
  const skip = () => store.decideSkill('skip');
  // The user is in the middle of a sentence, so a click here leaves the focus in the message box.
  const box = { role: 'status', onMouseDown: (event: MouseEvent) => event.preventDefault() };
  return hint.decision === 'use' ? (
    <div className={styles.chosen} {...box}>
      {avatar}
      <span>按「{name}」的方法做</span>
      <IconButton icon={X} size="small" label="不用了" onClick={skip} />
    </div>
  ) : (
    <div className={styles.hint} {...box}>
      {avatar}
      <p>这像是「{name}」负责的活——按这位专家的方法做？</p>
      <Button size="small" variant="quiet" onClick={skip}>
        这次不用
      </Button>
      <Button size="small" variant="primary" onClick={() => store.decideSkill('use')}>
        用这个方法
      </Button>
    </div>
  );
}
