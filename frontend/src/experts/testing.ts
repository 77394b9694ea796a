// Experts and conversations for unit tests.
import type { Item } from '../assistant/items';
import type { Skill } from '../bridge';

export const skill = (slug: string, fields: Partial<Skill> = {}): Skill => ({
  slug,
  title: `${slug} 的方法`,
  name: '',
  look: '',
  summary: '',
  triggers: [],
  source_thread: '',
  created: '',
  updated: '',
  path: `/skills/${slug}`,
  avatar: null,
  avatar_mtime: 0,
  origin: '',
  from_user: '',
  share_code: '',
  share_expires: '',
  submitted: false,
  ...fields,
});

export const answer = (text: string): Item => ({ type: 'agentMessage', id: 'answer', text });
