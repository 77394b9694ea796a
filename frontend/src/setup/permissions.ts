// The checks of desktop control, the ability that a tool's error says it lacks, and the stop that ends it.
import type { PrivacyPane } from '../bridge';
import { asArray, asRecord, asText } from '../lib/json';

/** The stop that the user is sure to have: the composer's own, which ends the turn and its actions. */
export const EMERGENCY_STOP = '任何时候点输入框右下角的「停止」（方块按钮），助手就会停手';

interface Pane {
  /** The check of the same ability on the settings page. */
  check: string;
  /** How an error of a tool server names it. */
  mention: RegExp;
}

/** What a tool server's error may say it lacks, in the order in which an error's text is tried. */
export const PANES: Record<PrivacyPane, Pane> = {
  screen: { check: 'display_capture', mention: /screen[ _]recording|screencapture/i },
  input: { check: 'user_active_guard', mention: /input[ _]monitoring/i },
  accessibility: { check: 'accessibility', mention: /accessibility|ax_|axapi/i },
  automation: { check: 'automation', mention: /apple ?event|automation|osascript/i },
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

/** What the settings page's check says when the ability that an error names is missing. */
export const lackedAbility = (pane: PrivacyPane) => CHECKS[PANES[pane].check]?.[1] ?? '';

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
