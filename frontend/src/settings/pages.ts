// The one table of settings pages. A page's code is loaded when it is first shown.
import {
  Bot,
  Clock,
  Gift,
  Globe,
  Info,
  MousePointerClick,
  ScrollText,
  SlidersHorizontal,
  Smartphone,
  Sparkles,
  Stethoscope,
  UserRound,
  type LucideIcon,
} from 'lucide-react';
import type { ComponentType } from 'react';
import { lazyNamed } from '../lib/lazy';
import type { SettingsPageId } from '../lib/navigation';

export interface SettingsPageProps {
  /** What the opener wants done on the page. */
  intent?: string;
}

export interface SettingsPage {
  id: SettingsPageId;
  group: '个人' | '功能' | '排查';
  label: string;
  icon: LucideIcon;
  keywords: string;
  Page: ComponentType<SettingsPageProps>;
}

export const SETTINGS_PAGES: SettingsPage[] = [
  {
    id: 'account',
    group: '个人',
    label: '账户',
    icon: UserRound,
    keywords: '邮箱 绑定邮箱 登录邮箱',
    Page: lazyNamed(() => import('../account/AccountPage'), 'AccountPage'),
  },
  {
    id: 'invite',
    group: '个人',
    label: '邀请好友',
    icon: Gift,
    keywords: '邀请 邀请码 推荐 推广 分享 链接 朋友 好友 邀请人 补填',
    Page: lazyNamed(() => import('../account/InvitePage'), 'InvitePage'),
  },
  {
    id: 'general',
    group: '个人',
    label: '常规',
    icon: SlidersHorizontal,
    keywords: '开机 自启 自动连接 调试',
    Page: lazyNamed(() => import('./GeneralPage'), 'GeneralPage'),
  },
  {
    id: 'about',
    group: '个人',
    label: '关于',
    icon: Info,
    keywords: '版本 更新 升级',
    Page: lazyNamed(() => import('./AboutPage'), 'AboutPage'),
  },
  {
    id: 'assistant',
    group: '功能',
    label: '助手',
    icon: Bot,
    keywords: 'api key 模型 接口 组件 node codex 生图',
    Page: lazyNamed(() => import('../setup/AssistantPage'), 'AssistantPage'),
  },
  {
    id: 'skills',
    group: '功能',
    label: '我的专家',
    icon: Sparkles,
    keywords: '技能 专家 提炼 方法 skill 会话',
    Page: lazyNamed(() => import('../experts/screens/ExpertsPage'), 'ExpertsPage'),
  },
  {
    id: 'tasks',
    group: '功能',
    label: '定时任务',
    icon: Clock,
    keywords: '定时 计划 每天 每周 自动 唤醒 睡眠 闹钟 cron 任务',
    Page: lazyNamed(() => import('../tasks/screens/TasksPage'), 'TasksPage'),
  },
  {
    id: 'remote',
    group: '功能',
    label: '手机远程',
    icon: Smartphone,
    keywords: '手机 iphone ios 远程 扫码 配对 二维码 遥控 不在电脑前',
    Page: lazyNamed(() => import('../phone/PhonePage'), 'PhonePage'),
  },
  {
    id: 'computer',
    group: '功能',
    label: '电脑操控',
    icon: MousePointerClick,
    keywords: '桌面 应用 白名单 黑名单 权限 辅助功能 屏幕录制 光标 指针 浏览器',
    Page: lazyNamed(() => import('../setup/ComputerPage'), 'ComputerPage'),
  },
  {
    id: 'network',
    group: '功能',
    label: '线路',
    icon: Globe,
    keywords: 'tun 端口 激活码 代理 退出 退出登录 登出',
    Page: lazyNamed(() => import('../network/NetworkPage'), 'NetworkPage'),
  },
  {
    id: 'diagnose',
    group: '排查',
    label: '网络体检',
    icon: Stethoscope,
    keywords: '检查 延迟 分流',
    Page: lazyNamed(() => import('../network/HealthPage'), 'HealthPage'),
  },
  {
    id: 'logs',
    group: '排查',
    label: '运行日志',
    icon: ScrollText,
    keywords: '日志 错误',
    Page: lazyNamed(() => import('../network/LogPage'), 'LogPage'),
  },
];

/** The pages that fit the search text, by group; a group without any is left out. */
export function findPages(search: string): [group: string, pages: SettingsPage[]][] {
  const text = search.trim().toLowerCase();
  const found = SETTINGS_PAGES.filter(
    ({ label, keywords }) => label.toLowerCase().includes(text) || keywords.includes(text),
  );
  return [...Map.groupBy(found, ({ group }) => group)];
}
