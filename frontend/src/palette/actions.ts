// The things that the palette can do, beside finding.
import { AlarmClockPlus, Download, FolderPlus, Settings, Smartphone, SquarePen } from 'lucide-react';
import type { RemoteStatus } from '../bridge';
import { openSettings } from '../lib/navigation';
import { openPairing } from '../phone/pairing';
import { connectedPhones } from '../phone/status';
import { namesOf } from '../phone/texts';
import { SETTINGS_PAGES } from '../settings/pages';
import { blankDraft } from '../tasks/drafts';
import { matches, type Row, type Search } from './rows';

type Action = Row & { words: string };

function phoneAction(remote: RemoteStatus | null): Action {
  const paired = Boolean(remote?.phones.length);
  const connected = connectedPhones(remote);
  return {
    key: 'remote',
    icon: Smartphone,
    title: paired ? '手机远程' : '连接手机（扫码配对）',
    side: connected.length > 0 ? `${namesOf(connected)} 已连接` : remote?.enabled ? '已打开' : undefined,
    words: '手机 iphone ios 远程 配对 扫码 遥控 连接',
    run: () => (paired ? openSettings('remote') : openPairing()),
  };
}

/** Offered before anything is typed. */
export const quickActions = ({ remote }: Search): Action[] => [
  {
    key: 'new',
    icon: SquarePen,
    title: '新聊天',
    words: '新建 聊天 会话 对话 new chat',
    run(store) {
      store.setExpertFilter(null);
      store.newChat();
    },
  },
  {
    key: 'space',
    icon: FolderPlus,
    title: '添加工作区（选一个文件夹）',
    words: '工作区 项目 文件夹 打开文件夹 目录 workspace project folder',
    run: (store) => store.addProject(),
  },
  {
    key: 'import',
    icon: Download,
    title: '导入专家',
    words: '导入 专家 分享码 技能',
    run: (store) => store.openImport(),
  },
  {
    key: 'task',
    icon: AlarmClockPlus,
    title: '新建定时任务',
    words: '定时 任务 每天 每周 自动 计划 提醒',
    run: (store) => store.openTaskEditor(blankDraft(store.get())),
  },
  phoneAction(remote),
];

const SETTINGS_ACTIONS: Action[] = [
  {
    key: 'settings',
    icon: Settings,
    title: '设置',
    words: '设置 偏好 选项 settings',
    run: () => openSettings('account'),
  },
  ...SETTINGS_PAGES.map(({ id, icon, label, keywords }) => ({
    key: `set-${id}`,
    icon,
    title: `设置 · ${label}`,
    words: `${label} ${keywords}`,
    run: () => openSettings(id),
  })),
];

export const actionRows = (search: Search): Row[] =>
  [...quickActions(search), ...SETTINGS_ACTIONS].filter(({ title, words }) =>
    matches(search.query, title, words),
  );
