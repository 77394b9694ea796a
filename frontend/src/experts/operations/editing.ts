// What the user can do to an expert of their own.
import type { Core } from '../../assistant/core';
import { native, type Upload } from '../../bridge';
import { without } from '../../lib/records';
import { showToast, toastFailure } from '../../lib/toast';
import { recastPrompt } from '../prompts';
import { expertName, findSkill, workOn, type ExpertWork } from '../state';

export interface ExpertEditOperations {
  renameSkill(slug: string, name: string): Promise<void>;
  deleteSkill(slug: string): Promise<void>;
  generateSkillAvatar(slug: string, announcement?: string): Promise<void>;
  /** Another person for the same method. */
  recastSkill(slug: string): Promise<void>;
  /** Submits the expert to the library. */
  shareSkill(slug: string): Promise<void>;
}

function submissionText({ rereview, recommended }: Upload): string {
  if (rereview) return '已更新到专家库。内容有改动，管理员重新审核后才会恢复推荐';
  return recommended
    ? '已更新到专家库（仍是默认推荐，内容没有变）'
    : '已提交到专家库，等管理员设为推荐后别人就能看到';
}

export function createEditing(core: Core): ExpertEditOperations {
  /** `changing` answers what the user is told. */
  async function change(failure: string, changing: Promise<string>) {
    try {
      const outcome = await changing;
      await core.loadSkills();
      showToast(outcome);
    } catch (error) {
      toastFailure(failure)(error);
    }
  }

  /** An expert takes one slow change at a time. */
  async function work(slug: string, kind: ExpertWork, failure: string, start: () => Promise<string>) {
    if (workOn(core.get(), slug)) return;
    core.patch({ expertWork: { ...core.get().expertWork, [slug]: kind } });
    await change(failure, start());
    core.patch({ expertWork: without(core.get().expertWork, slug) });
  }

  return {
    renameSkill: (slug, name) =>
      change(
        '改名失败',
        native.assistantSkillRename(slug, name).then(() => '改好了'),
      ),
    deleteSkill: (slug) =>
      change(
        '没删除成功',
        native.assistantSkillDelete(slug).then(() => '已删除'),
      ),
    generateSkillAvatar: (slug, announcement = '头像画好了') =>
      work(slug, 'avatar', '头像没画成', () => native.assistantSkillAvatar(slug).then(() => announcement)),
    shareSkill: (slug) =>
      work(slug, 'submit', '分享失败', () => native.assistantSkillShare(slug).then(submissionText)),

    async recastSkill(slug) {
      const { skills, model } = core.get();
      const old = findSkill({ skills }, slug);
      if (!old) return;
      await work(slug, 'recast', '没换成', async () => {
        const recast = await native.assistantSkillRecast(slug, recastPrompt(old, skills), model);
        return `「${expertName(old)}」换成了「${expertName(recast)}」`;
      });
    },
  };
}
