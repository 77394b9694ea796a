// Files that wait in the composer: dropped, picked or pasted.
import { native, type PathEntry } from '../bridge';
import { baseName } from '../lib/paths';
import { MIB } from '../lib/sizes';
import { readStored, writeStored } from '../lib/storage';
import type { Store } from '../lib/store';
import { showToast, toastError } from '../lib/toast';
import { parentFolder } from './folders';
import { STORAGE } from './preferences';
import { folderOf } from './selectors';
import type { AssistantState } from './state';
import type { AttachmentOperations } from './store';

const MAX_PASTED_BYTES = 25 * MIB;

const classify = (paths: string[]): Promise<PathEntry[]> =>
  native.assistantPathKinds(paths).catch(() => paths.map((path) => ({ path, kind: 'file', size: 0 })));

function refusals(entries: PathEntry[]): string {
  const names = (kind: PathEntry['kind']) =>
    entries
      .filter((entry) => entry.kind === kind)
      .map(({ path }) => baseName(path))
      .join('、');
  const [missing, denied] = [names('missing'), names('denied')];
  return [
    missing && `找不到：${missing}`,
    denied && `系统不让读：${denied}。先把它存到「下载」或桌面，再拖进来`,
  ]
    .filter(Boolean)
    .join('；');
}

export function createAttachments(store: Store<AssistantState>): AttachmentOperations {
  async function addAttachments(paths: string[]) {
    const entries = await classify(paths);
    const attachments = [...store.get().attachments];
    for (const { path, kind, size } of entries) {
      if (kind === 'missing' || kind === 'denied' || attachments.some((held) => held.path === path)) continue;
      attachments.push({ path, kind, size });
    }
    store.patch({ attachments });
    const refused = refusals(entries);
    if (refused) showToast(refused);
  }

  async function pickImages() {
    const start = readStored(STORAGE.pickDir) || folderOf(store.get(), store.get().activeId);
    const paths = await native.assistantPickImages(start || null);
    if (!paths[0]) return;
    writeStored(STORAGE.pickDir, parentFolder(paths[0]));
    await addAttachments(paths);
  }

  return {
    addAttachments,
    removeAttachment: (path) =>
      store.patch({ attachments: store.get().attachments.filter((held) => held.path !== path) }),
    pickImages: () => pickImages().catch(toastError),
    pasteImage: async (base64, ext) =>
      addAttachments([await native.assistantSaveImage(base64, ext || 'png')]),
    async pasteFile(name, size, readBase64) {
      if (size > MAX_PASTED_BYTES) {
        throw new Error(
          `「${name}」有 ${(size / MIB).toFixed(0)} MB，粘贴不了这么大的。请直接拖进来，或者点「+」选`,
        );
      }
      await addAttachments([await native.assistantSaveFile(await readBase64(), name)]);
    },
  };
}
