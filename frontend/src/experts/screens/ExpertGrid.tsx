import { useAssistant, useAssistantStore } from '../../assistant/context';
import { ExpertAvatar } from '../Avatar';
import { expertName, expertRole } from '../state';
import styles from './experts.module.css';
import { useShownExperts } from './hooks';

/** The experts to start a new chat with. */
export function ExpertGrid() {
  const store = useAssistantStore();
  const ready = useAssistant((state) => state.phase === 'ready');
  const chosen = useAssistant(({ skillHint }) => skillHint?.decision === 'use' && skillHint.skill.slug);
  const { experts, recommended } = useShownExperts();
  if (!ready || experts.length === 0) return null;
  return (
    <>
      <div className={styles.grid}>
        {experts.map((skill) => (
          <button
            key={skill.slug}
            type="button"
            title={skill.summary}
            aria-pressed={skill.slug === chosen}
            onClick={() => store.startWithSkill(skill)}
          >
            <ExpertAvatar skill={skill} size={44} />
            <strong>{expertName(skill)}</strong>
            <span className={styles.side}>{expertRole(skill)}</span>
          </button>
        ))}
      </div>
      {recommended && <p className={styles.side}>推荐专家 · 后台设定，等你有了自己的专家就换成你的</p>}
    </>
  );
}
