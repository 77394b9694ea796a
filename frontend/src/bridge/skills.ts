// The skill library. A skill with a person attached is shown to the user as an expert.
import { event, invoke } from './shell';

/** A text that does not apply is empty. Times are RFC 3339. */
export interface Skill {
  slug: string;
  title: string;
  name: string;
  look: string;
  summary: string;
  triggers: string[];
  source_thread: string;
  created: string;
  updated: string;
  /** The skill's folder. */
  path: string;
  avatar: string | null;
  avatar_mtime: number;
  /** Empty for one that was distilled here. */
  origin: '' | 'system' | 'imported';
  from_user: string;
  share_code: string;
  share_expires: string;
  submitted: boolean;
}

export interface DistillRequest {
  prompt: string;
  model: string;
  threadId: string;
  /** The slug of the skill to rewrite; null makes a new one. */
  update: string | null;
}

export interface Upload {
  /** The library's copy changed, and is not recommended until it has been reviewed again. */
  rereview?: boolean;
  recommended?: boolean;
}

export interface Share extends Upload {
  code: string;
  url: string;
  expires_at: string;
}

export const skillCommands = {
  assistantSkillList: (): Promise<Skill[]> => invoke('assistant_skill_list'),
  /** Thread id → those of the slugs that it used. */
  assistantSkillUsage: (slugs: string[]): Promise<Record<string, string[]>> =>
    invoke('assistant_skill_usage', { slugs }),
  assistantSkillReadMd: (slug: string): Promise<string> => invoke('assistant_skill_read_md', { slug }),
  assistantSkillRename: (slug: string, name: string): Promise<Skill> =>
    invoke('assistant_skill_rename', { slug, name }),
  assistantSkillDelete: (slug: string) => invoke('assistant_skill_delete', { slug }),

  assistantSkillDistill: (request: DistillRequest): Promise<Skill> =>
    invoke('assistant_skill_distill', request),
  assistantSkillRecast: (slug: string, prompt: string, model: string): Promise<Skill> =>
    invoke('assistant_skill_recast', { slug, prompt, model }),
  assistantSkillAvatar: (slug: string): Promise<string> => invoke('assistant_skill_avatar', { slug }),

  assistantExpertsSync: (): Promise<number> => invoke('assistant_experts_sync'),
  assistantSkillShare: (slug: string): Promise<Upload> => invoke('assistant_skill_share', { slug }),
  assistantSkillRefreshShared: (slug: string): Promise<Upload> =>
    invoke('assistant_skill_refresh_shared', { slug }),
  assistantSkillShareCode: (slug: string): Promise<Share> => invoke('assistant_skill_share_code', { slug }),
  assistantSkillCodeRevoke: (code: string, slug: string): Promise<unknown> =>
    invoke('assistant_skill_code_revoke', { code, slug }),
  /** What a stranger uploaded, unchecked, with what an import would write of it. */
  assistantSkillCodeLookup: (code: string): Promise<unknown> =>
    invoke('assistant_skill_code_lookup', { code }),
  /** `shown` is the lookup's digest of what the user saw; a skill changed since is refused. */
  assistantSkillImport: (code: string, shown: string): Promise<Skill> =>
    invoke('assistant_skill_import', { code, shown }),
};

export const skillEvents = {
  assistantDistillProgress: event<{ thread_id: string; chars: number }>('assistant-distill-progress'),
};
