// Turning a thread into an expert, or into a better method for one that exists.
import type { Core } from '../../assistant/core';
import { events, native, type Skill } from '../../bridge';
import { errorText } from '../../lib/errors';
import { showToast, toastFailure } from '../../lib/toast';
import { distillPrompt, updatePrompt } from '../prompts';
import { expertName, isSharedNow } from '../state';
import { MIN_TRANSCRIPT_LENGTH, transcriptOf } from '../transcript';

export interface DistillOptions {
  /** The slug of the expert whose method is to be revised. */
  update?: string | null;
}

export interface DistillOperations {
  /** Answers the saved expert; null after a failure, and while another thread is being distilled. */
  distillThread(threadId: string, options?: DistillOptions): Promise<Skill | null>;
  dismissDistillError(): void;
}

/** Brings the server's copies up to date, and says how things stand. */
async function afterUpdate(skill: Skill): Promise<string> {
  if (!isSharedNow(skill) && !skill.submitted) return '：按这个会话补充、修正了原来的方法';
  try {
    const { rereview } = await native.assistantSkillRefreshShared(skill.slug);
    return rereview
      ? '。专家库里那份内容变了，管理员重新审核后才会恢复推荐'
      : '，朋友凭分享码导入的也是新版了';
  } catch {
    return '。服务端那份没同步上，重新打开「分享给朋友」会再传一次';
  }
}

export function createDistilling(core: Core): DistillOperations {
  async function distill(threadId: string, transcript: string, update: string | null): Promise<Skill> {
    const { skills, model } = core.get();
    const prompt = update
      ? updatePrompt(transcript, await native.assistantSkillReadMd(update))
      : distillPrompt(transcript, skills);
    const saved = await native.assistantSkillDistill({ prompt, model, threadId, update });
    await core.loadSkills();

    const name = expertName(saved);
    if (update) {
      showToast(`已更新「${name}」${await afterUpdate(saved)}`);
    } else {
      showToast(`已存为「${name}」。以后输入类似的活，会提醒你找这位专家`);
      void core.generateSkillAvatar(saved.slug, `「${name}」的头像画好了`);
    }
    return saved;
  }

  core.on('opened', () =>
    core.untilClosing(
      events.assistantDistillProgress.listen(({ thread_id, chars }) => {
        if (thread_id === core.get().distilling) core.patch({ distillChars: chars });
      }),
    ),
  );

  return {
    async distillThread(threadId, { update = null } = {}) {
      if (core.get().distilling !== null) return null;
      const transcript = transcriptOf(core.thread(threadId).items);
      if (transcript.length < MIN_TRANSCRIPT_LENGTH) {
        showToast('这个会话内容太少，提炼不出方法');
        return null;
      }
      core.patch({ distilling: threadId, distillChars: 0, distillError: null });
      try {
        return await distill(threadId, transcript, update);
      } catch (error) {
        toastFailure('没存成专家')(error);
        core.patch({ distillError: { threadId, message: errorText(error) } });
        return null;
      } finally {
        core.patch({ distilling: null });
      }
    },
    dismissDistillError: () => core.patch({ distillError: null }),
  };
}
