// A picture that a phone asks for: an expert's, or one that a conversation shows.
import type { Core } from '../../assistant/core';
import { native, shell } from '../../bridge';
import { asText } from '../../lib/json';
import { permittedPicture } from './gate';
import { referencedPicture } from './items';
import type { Asked } from './methods';
import { shrink } from './shrink';

const PICTURE_SIZES = { least: 128, usual: 1280, most: 2048 };

async function sourceOf(core: Core, asked: Asked): Promise<string> {
  const [expert, path, reference] = [asked.expert, asked.path, asked.ref].map(asText);
  if (expert) {
    const avatar = core.get().skills.find(({ slug }) => slug === expert)?.avatar;
    if (!avatar) throw new Error('这位专家没有头像');
    return native.assistantReadImage(avatar);
  }
  if (path) {
    const home = await shell()
      .path.homeDir()
      .catch(() => '');
    return native.assistantReadImage(permittedPicture(core, path, home));
  }
  if (!reference) throw new Error('缺少图片');
  const url = referencedPicture(reference, core.findItem);
  if (!url) throw new Error('这张图已经不在了');
  return url;
}

export const readPicture = async (core: Core, asked: Asked) =>
  shrink(await sourceOf(core, asked), asked.max, PICTURE_SIZES);
