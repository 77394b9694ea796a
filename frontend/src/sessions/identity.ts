// The name and the picture under which a thread appears on the taskbar and the desktop.
import { threadSummary, threadTitle } from '../assistant/selectors';
import type { AssistantState } from '../assistant/state';
import { native, type Skill } from '../bridge';
import { expertName, expertsOfThread } from '../experts/state';
import { baseName } from '../lib/paths';
import { showToast, toastFailure } from '../lib/toast';
import { drawSessionIcon } from './icon';

export const leadExpert = (state: AssistantState, threadId: string): Skill | undefined =>
  expertsOfThread(state, threadId)[0];

export function sessionName(state: AssistantState, threadId: string): string {
  const summary = threadSummary(state, threadId);
  const title = summary ? threadTitle(summary) : '会话';
  const expert = leadExpert(state, threadId);
  return expert ? `${expertName(expert)} · ${title}` : title;
}

export const openSessionWindow = (threadId: string) =>
  native.sessionOpen(threadId).catch(toastFailure('没打开'));

export async function pinToDesktop(state: AssistantState, threadId: string): Promise<void> {
  try {
    const name = sessionName(state, threadId);
    const expert = leadExpert(state, threadId);
    const png = await drawSessionIcon(name, expert?.avatar ?? null, expert?.avatar_mtime ?? 0);
    const shortcut = baseName(await native.sessionPin(threadId, name, png)).replace(/\.(lnk|desktop)$/, '');
    showToast(`已放到桌面：${shortcut}。双击打开后，在任务栏上右键还能「固定到任务栏」`);
  } catch (error) {
    toastFailure('没放成')(error);
  }
}
