// The skill library. A skill with a person attached is shown to the user as an expert.

export interface Skill {
  slug: string;
  title: string;
  name: string;
  look: string;
  summary: string;
  triggers: string[];
  source_thread: string | null;
  /** The skill's folder. */
  path: string;
  avatar: string | null;
  avatar_mtime: number | null;
  /** Absent for the user's own. */
  origin?: 'system' | 'imported' | null;
}
