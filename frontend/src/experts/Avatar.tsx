import type { Skill } from '../bridge';
import { usePicture } from '../lib/pictures';
import { firstCharacters } from '../lib/text';
import styles from './Avatar.module.css';
import { expertName } from './state';

export const initialOf = (name: string) => firstCharacters(name.trim(), 1) || '✦';

/** A round picture, or the first character of the name. Decoration: the name stands beside it. */
export function Avatar({ name, picture, size }: { name: string; picture?: string | null; size: number }) {
  return (
    <span aria-hidden className={styles.avatar} style={{ width: size, height: size, fontSize: size / 2 }}>
      {picture ? <img src={picture} alt="" draggable={false} /> : initialOf(name)}
    </span>
  );
}

export function ExpertAvatar({ skill, size }: { skill: Skill; size: number }) {
  const picture = usePicture(skill.avatar, skill.avatar_mtime);
  return <Avatar name={expertName(skill)} picture={picture} size={size} />;
}
