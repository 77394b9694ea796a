// What the agent is given for a message.
import type { Skill } from '../bridge';
import type { InputItem } from './items';
import type { Attachment } from './state';

/** Pictures travel as pictures; other attachments as their paths under the text. */
export function buildInput(text: string, attachments: Attachment[], skill: Skill | null): InputItem[] {
  const images = attachments.filter(({ kind }) => kind === 'image');
  const paths = attachments.filter(({ kind }) => kind !== 'image').map(({ path }) => path);
  const body = [text.trim(), paths.join('\n')].filter(Boolean).join('\n\n');

  const input: InputItem[] = body ? [{ type: 'text', text: body, text_elements: [] }] : [];
  for (const { path } of images) input.push({ type: 'localImage', path });
  if (skill && input.length > 0)
    input.push({ type: 'skill', name: skill.slug, path: `${skill.path}/SKILL.md` });
  return input;
}
