import type { ReactNode } from 'react';
import type { Skill } from '../../bridge';
import { Badge } from '../../ui/Badge';
import { expertName, expertRole } from '../state';
import styles from './experts.module.css';

interface PersonProps {
  expert: Pick<Skill, 'name' | 'title'>;
  avatar: ReactNode;
  /** In place of the name and the title. */
  heading?: ReactNode;
  /** Side text under the name. */
  facts?: ReactNode;
  /** The buttons on the right. */
  children?: ReactNode;
}

export function Person({ expert, avatar, heading, facts, children }: PersonProps) {
  return (
    <div className={styles.person}>
      {avatar}
      <div className={styles.who}>
        {heading || (
          <p className={styles.names}>
            <strong>{expertName(expert)}</strong>
            <span>{expertRole(expert)}</span>
          </p>
        )}
        {facts && <p className={styles.facts}>{facts}</p>}
      </div>
      {children}
    </div>
  );
}

/** When to turn to the expert. */
export function Duties({ summary, triggers }: Pick<Skill, 'summary' | 'triggers'>) {
  return (
    <>
      {summary && <p className={styles.summary}>{summary}</p>}
      {triggers.length > 0 && (
        <p className={styles.line}>
          {[...new Set(triggers)].map((word) => (
            <Badge key={word}>{word}</Badge>
          ))}
        </p>
      )}
    </>
  );
}
