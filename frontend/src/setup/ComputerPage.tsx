import { useAssistant, useAssistantStore } from '../assistant/context';
import { native, type AssistantStatus, type ComputerConfig } from '../bridge';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Notice } from '../ui/Notice';
import { SettingsGroup, SettingsRow, SettingsValue } from '../ui/SettingsRows';
import { Switch } from '../ui/Switch';
import { AppPicker } from './AppPicker';
import { PermissionCheck } from './PermissionCheck';
import { EMERGENCY_STOP } from './permissions';
import styles from './setup.module.css';
import { StatusMissing } from './StatusMissing';

const ACTION_LOG_FOLDER = '~/.computer-use-mcp';

const COMPONENT_MISSING =
  '这次安装里缺了桌面操控组件，助手现在不能点击、输入或打开应用，下面的设置也暂时用不上。重新安装 Zelvik 就能补上';

const SWITCHES = {
  enabled: ['允许操作这台电脑', '关闭后助手只能读写文件和用浏览器，不能点击、输入或打开应用'],
  pointer: ['显示助手光标', '助手动手前，屏幕上出现一个它专用的光标，你能看到它要点哪里（不会移动你的鼠标）'],
  full_tools: [
    '完整工具集',
    '用「按名称找按钮/填表单/选菜单」的方式操作应用，比按坐标点击可靠得多；代价是每轮多占一点上下文',
  ],
  confirm_destructive: ['危险操作先确认', '运行脚本、删除文件这类动作一律先问你，不受上面审批档位影响'],
  real_browser: ['读取我正在用的浏览器', '读你自己浏览器里已登录的页面（Chrome / Edge / Brave）'],
} as const;

function ComputerSettings({ status }: { status: AssistantStatus }) {
  const store = useAssistantStore();
  const { computer, mcp_computer_use: present } = status;
  const [change, saving] = useAction((fields: Partial<ComputerConfig>) =>
    store.saveComputer({ ...computer, ...fields }),
  );
  const revealLog = () =>
    native.assistantOpenPath(ACTION_LOG_FOLDER, true).catch(() => showToast('还没有记录'));
  // Without the component nothing here can take effect, and control is off whatever is stored. A switch
  // that cannot take effect shows off, and shows its stored value again once it can.
  const controlOn = present && computer.enabled;

  const switchRow = (field: keyof typeof SWITCHES, available = controlOn) => {
    const [title, description] = SWITCHES[field];
    return (
      <SettingsRow title={title} description={description}>
        <Switch
          label={title}
          checked={field === 'enabled' ? controlOn : available && computer[field]}
          disabled={saving || !available}
          onChange={(on) => change({ [field]: on })}
        />
      </SettingsRow>
    );
  };
  return (
    <>
      {!present && (
        <Notice tone="attention" className={styles.missing}>
          {COMPONENT_MISSING}
        </Notice>
      )}
      <SettingsGroup title="控制">
        {switchRow('enabled', present)}
        {switchRow('pointer')}
        {switchRow('full_tools')}
        {switchRow('confirm_destructive')}
      </SettingsGroup>
      <SettingsGroup title="浏览器">
        {switchRow('real_browser')}
        <SettingsRow
          title="独立浏览器"
          description="助手自己打开的 Chrome 窗口，登录状态和你平时的浏览器分开，首次需要在里面登录一次"
        >
          <SettingsValue>{status.mcp_playwright ? '已就绪' : '组件缺失'}</SettingsValue>
        </SettingsRow>
      </SettingsGroup>
      <SettingsGroup title="始终允许的应用" note="留空表示不限制。填了之后，助手只能操作这里列出的应用。">
        <AppPicker
          apps={computer.allowed_apps}
          emptyText="（不限制：任何应用都可以操作）"
          disabled={saving || !present}
          onChange={(allowed_apps) => change({ allowed_apps })}
        />
      </SettingsGroup>
      <SettingsGroup title="禁止操作的应用" note="无论上面怎么设，这里的应用都不会被操作。">
        <AppPicker
          apps={computer.blocked_apps}
          emptyText="（没有额外禁止的应用）"
          disabled={saving || !present}
          onChange={(blocked_apps) => change({ blocked_apps })}
        />
      </SettingsGroup>
      <SettingsGroup title="权限与安全">
        <PermissionCheck
          blocked={
            !present
              ? '缺了桌面操控组件，检查不了'
              : !computer.enabled
                ? '先打开上面的「允许操作这台电脑」再检查'
                : null
          }
        />
        <SettingsRow title="紧急停止" description={EMERGENCY_STOP} />
        <SettingsRow title="接管" description="你一动鼠标，助手自动暂停；静止几秒后才继续" />
        <SettingsRow title="操作记录" description="每个桌面动作都记在本机的日志文件里">
          <Button onClick={revealLog}>打开</Button>
        </SettingsRow>
      </SettingsGroup>
    </>
  );
}

export function ComputerPage() {
  const status = useAssistant((state) => state.status);
  return status ? <ComputerSettings status={status} /> : <StatusMissing />;
}
