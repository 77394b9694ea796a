// Passing an expert on by a share code, and taking one over.
import type { Core } from '../../assistant/core';
import { native, type Share } from '../../bridge';
import { openPath } from '../../lib/links';
import { base64Of } from '../../lib/base64';
import { baseName } from '../../lib/paths';
import { showToast, toastFailure } from '../../lib/toast';
import { readSharedExpert, type SharedExpert } from '../sharedExpert';
import { expertName } from '../state';

export interface SharingOperations {
  openShare(slug: string): void;
  closeShare(): void;
  /** Uploads the expert as it is now. Rejects on failure. */
  shareCode(slug: string): Promise<Share>;
  revokeCode(code: string, slug: string): Promise<void>;
  savePoster(dataUrl: string, name: string): Promise<void>;

  openImport(): void;
  closeImport(): void;
  /** Rejects on failure. */
  lookupCode(code: string): Promise<SharedExpert>;
  /** Rejects on failure. */
  importCode(code: string, shown: string): Promise<void>;
}

export function createSharing(core: Core): SharingOperations {
  core.on('closed', () => core.patch({ shareFor: null, importOpen: false }));

  return {
    openShare: (shareFor) => core.patch({ shareFor }),
    closeShare: () => core.patch({ shareFor: null }),

    async shareCode(slug) {
      const share = await native.assistantSkillShareCode(slug);
      if (share.rereview) showToast('这一位在专家库里的内容变了，管理员重新审核后才会恢复推荐');
      await core.loadSkills();
      return share;
    },

    async revokeCode(code, slug) {
      try {
        await native.assistantSkillCodeRevoke(code, slug);
        core.closeShare();
        showToast('分享码已停用，拿到它的人导入不了了');
        await core.loadSkills();
      } catch (error) {
        toastFailure('停用失败')(error);
      }
    },

    async savePoster(dataUrl, name) {
      try {
        const path = await native.assistantSaveDownload(base64Of(dataUrl), `${name}-专家海报.png`);
        showToast(`海报已存到「下载」：${baseName(path)}`);
        openPath(path, true);
      } catch (error) {
        toastFailure('保存失败')(error);
      }
    },

    openImport: () => core.patch({ importOpen: true }),
    closeImport: () => core.patch({ importOpen: false }),
    lookupCode: (code) => native.assistantSkillCodeLookup(code).then(readSharedExpert),

    async importCode(code, shown) {
      const skill = await native.assistantSkillImport(code, shown);
      await core.loadSkills();
      core.closeImport();
      showToast(`已导入「${expertName(skill)}」，以后输入类似的活会提醒你用上`);
    },
  };
}
