// The one toast of a window: a newer text replaces the shown one.
import { errorText } from './errors';
import { createStore } from './store';

const SHOWN_MS = 3500;

export const toastStore = createStore<string | null>(null);
let timer: ReturnType<typeof setTimeout> | undefined;

export function showToast(text: string) {
  toastStore.set(text);
  clearTimeout(timer);
  timer = setTimeout(() => toastStore.set(null), SHOWN_MS);
}

/** Takes the toast away early if it still shows `text`, once what it said is no longer so. */
export function withdrawToast(text: string) {
  if (toastStore.get() !== text) return;
  clearTimeout(timer);
  toastStore.set(null);
}

/** For `.catch(toastError)`. */
export function toastError(error: unknown) {
  showToast(errorText(error));
}

/** For `.catch(toastFailure('没删除成功'))`: the error's text after those words. */
export const toastFailure = (words: string) => (error: unknown) => showToast(`${words}：${errorText(error)}`);
