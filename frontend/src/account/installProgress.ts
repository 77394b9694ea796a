// The words for an update of the application while it is being installed.
import type { UpdateStatus } from '../bridge';
import { MIB } from '../lib/sizes';

export interface InstallProgress {
  label: string;
  percent?: number;
  detail?: string;
}

const megabytes = (bytes: number) => (bytes / MIB).toFixed(1);

function downloadProgress({ downloaded, total }: UpdateStatus): InstallProgress {
  if (!total) {
    const detail = downloaded > 0 ? `已下载 ${megabytes(downloaded)} MB` : '正在连接更新服务器';
    return { label: '正在下载…', detail };
  }
  const percent = Math.min(100, Math.floor((downloaded / total) * 100));
  const detail = `已下载 ${megabytes(downloaded)} / ${megabytes(total)} MB`;
  return { label: `正在下载 ${percent}%`, percent, detail };
}

export function installProgress(update: UpdateStatus): InstallProgress | null {
  if (!update.installing) return null;
  switch (update.stage) {
    case 'download':
      return downloadProgress(update);
    case 'verify':
      return { label: '正在校验…', percent: 100, detail: '下载完成，正在检查安装包的签名' };
    case 'install':
      return { label: '正在安装…', percent: 100, detail: '正在打开安装程序，装好后会自动重新打开' };
    default:
      return { label: '正在准备…' };
  }
}
