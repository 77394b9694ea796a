// The checks of desktop control, and the system permission that a tool's error points to.
import type { PrivacyPane } from '../bridge';
import { asArray, asRecord, asText } from '../lib/json';

interface Pane {
  name: string;
  reason: string;
  needsRestart: boolean;
  /** How an error of a tool server names it. */
  mention: RegExp;
}

/** In the order in which an error's text is tried. */
export const PANES: Record<PrivacyPane, Pane> = {
  screen: {
    name: '屏幕录制',
    reason: '助手要先看到屏幕才能动手，这一项不开它什么都看不见。',
    needsRestart: true,
    mention: /screen[ _]recording|screencapture/i,
  },
  input: {
    name: '输入监控',
    reason: '用来判断你有没有在动鼠标键盘，好在你接管时让它停手。',
    needsRestart: true,
    mention: /input[ _]monitoring/i,
  },
  accessibility: {
    name: '辅助功能',
    reason: '用来点击按钮、输入文字、读取窗口里的内容。',
    needsRestart: true,
    mention: /accessibility|ax_|axapi/i,
  },
  automation: {
    name: '自动化',
    reason: '用来让别的应用执行动作，比如让浏览器打开一个页面。',
    needsRestart: false,
    mention: /apple ?event|automation|osascript/i,
  },
};

const PERMISSION_ERROR =
  /permission[ _]denied|not (granted|authorized|trusted)|requires permission|未授权|权限不足/i;

export function missingPermission(error: string): PrivacyPane | undefined {
  if (!PERMISSION_ERROR.test(error)) return undefined;
  return (Object.keys(PANES) as PrivacyPane[]).find((pane) => PANES[pane].mention.test(error));
}

// The texts name no system setting: desktop control on Windows needs no grant of the user's.
const CHECKS: Record<string, [passed: string, failed: string]> = {
  platform: ['系统和运行环境正常', '系统或 Node 版本不符合要求'],
  native_binary: ['操控组件已加载', '操控组件没能加载，重装应用可以修复'],
  display_capture: ['能看到屏幕', '看不到屏幕：截图没有成功'],
  clipboard: ['剪贴板读写正常', '剪贴板读写失败'],
  accessibility: ['能识别当前窗口', '读不到窗口信息'],
  automation: ['能驱动别的应用', '驱动不了别的应用'],
  powershell: ['PowerShell 可用', 'PowerShell 不可用'],
  policy: ['安全策略已载入', '安全策略没能载入'],
  audit: ['操作记录正在写入本机', '操作记录没有写入'],
  native_agent_pointer_overlay: ['助手光标可用', '助手光标不可用，会退回用截图标注的方式'],
  agent_helper: ['截图与文字识别就绪', '截图辅助组件缺失'],
  user_active_guard: ['你一动鼠标它就会停手', '接管保护不可用：你动鼠标时它不会自己停下'],
  pid_delivery: ['能把动作精确送到目标应用', '动作只能发给最前面的窗口'],
  status_card: ['桌面状态卡片就绪', '桌面状态卡片不可用'],
};

export interface Check {
  mark: 'ok' | 'warning' | 'failure';
  text: string;
}

const MARKS: Record<string, Check['mark']> = { pass: 'ok', skip: 'ok', warn: 'warning' };

/** Throws for a report without checks, which must not read as "all is well". */
export function readChecks(report: unknown): Check[] {
  const checks = asArray(asRecord(report).checks).map(asRecord);
  if (checks.length === 0) throw new Error(asText(report).trim() || '没有拿到检查结果');
  return checks.map(({ id, status, summary }) => {
    const mark = MARKS[asText(status)] ?? 'failure';
    const [passed, failed] = CHECKS[asText(id)] ?? [];
    return { mark, text: (mark === 'ok' ? passed : failed) ?? asText(summary) };
  });
}
