import type { ClipboardEvent } from 'react';
import type { AttachmentOperations } from '../../assistant/store';
import { errorText } from '../../lib/errors';
import { showToast } from '../../lib/toast';

type Attaching = Pick<AttachmentOperations, 'pasteImage' | 'pasteFile'>;

const isImage = (file: File) => file.type.startsWith('image/');

function readBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).replace(/^.*,/, ''));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

/** A file manager offers the files' names as text, or no text at all; a document offers its content. */
function isFileCopy(files: File[], text: string): boolean {
  const lines = text
    .split(/[\r\n]+/)
    .map((line) => line.trim())
    .filter(Boolean);
  const names = files.map((file) => file.name);
  return lines.length === 0 || lines.sort().join('\n') === names.sort().join('\n');
}

async function attach(files: File[], store: Attaching) {
  for (const file of files) {
    try {
      if (isImage(file))
        await store.pasteImage(await readBase64(file), /\/(\w+)/.exec(file.type)?.[1] ?? 'png');
      else await store.pasteFile(file.name, file.size, () => readBase64(file));
    } catch (error) {
      const text = errorText(error);
      showToast(
        /粘贴不了|超过/.test(text)
          ? text
          : `「${file.name}」粘贴不了（文件夹和有些文件只能拖进来，或者点「+」选）`,
      );
    }
  }
}

/** Attaches the clipboard's pictures and copied files. Real text is left to be pasted as usual. */
export async function attachPasted(
  event: Pick<ClipboardEvent, 'clipboardData' | 'preventDefault'>,
  store: Attaching,
) {
  const files = [...event.clipboardData.files];
  if (files.length === 0) return;
  const fileCopy = isFileCopy(files, event.clipboardData.getData('text/plain'));
  if (fileCopy) event.preventDefault();
  await attach(fileCopy ? files : files.filter(isImage), store);
}
