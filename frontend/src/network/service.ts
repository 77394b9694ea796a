// Putting the privileged service in place, which TUN mode needs.
import { native } from '../bridge';
import { statusStore } from '../lib/status';
import { showToast } from '../lib/toast';

/** Installs the service unless a usable one is there. Rejects when the user declines the prompt. */
export async function ensureService() {
  const { installed, needs_update } = statusStore.get().service;
  if (installed && !needs_update) return;
  showToast('正在安装系统服务，请在弹出的窗口中输入密码授权…');
  await native.installService();
  showToast('系统服务已安装');
}
