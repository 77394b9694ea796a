import { base64Of, bytesOf } from './base64';

function copyThroughSelection(text: string): boolean {
  const area = document.createElement('textarea');
  area.value = text;
  Object.assign(area.style, { position: 'fixed', opacity: '0' });
  document.body.append(area);
  try {
    area.select();
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    area.remove();
  }
}

/** Puts the text on the clipboard and says whether that worked. Never throws. */
export async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return copyThroughSelection(text);
  }
}

/** The same for a PNG data URL. */
export async function copyPicture(dataUrl: string): Promise<boolean> {
  try {
    const type = 'image/png';
    const picture = new Blob([bytesOf(base64Of(dataUrl))], { type });
    await navigator.clipboard.write([new ClipboardItem({ [type]: picture })]);
    return true;
  } catch {
    return false;
  }
}
