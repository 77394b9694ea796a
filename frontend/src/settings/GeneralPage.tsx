import { useAssistant, useAssistantStore } from '../assistant/context';
import { showToast } from '../lib/toast';
import { SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import { Switch } from '../ui/Switch';
import { useSettings } from '../lib/useSettings';

function DebugRow() {
  const store = useAssistantStore();
  const debug = useAssistant((state) => state.debug);
  function setDebug(on: boolean) {
    store.setDebug(on);
    showToast(on ? '已开启调试模式' : '已关闭调试模式');
  }
  return (
    <SettingsRow title="调试模式" description="显示原始命令、输出和工具参数；关闭时只显示通俗的步骤说明">
      <Switch label="调试模式" checked={debug} onChange={setDebug} />
    </SettingsRow>
  );
}

export function GeneralPage() {
  const [settings, update] = useSettings();
  if (!settings) return null;
  return (
    <>
      <SettingsGroup title="启动">
        <SettingsRow title="开机自动启动" description="登录后自动运行，不打开窗口">
          <Switch
            label="开机自动启动"
            checked={settings.autostart}
            onChange={(on) => update({ autostart: on })}
          />
        </SettingsRow>
        <SettingsRow title="启动后自动连接" description="打开应用时直接连上线路">
          <Switch
            label="启动后自动连接"
            checked={settings.auto_connect}
            onChange={(on) => update({ auto_connect: on })}
          />
        </SettingsRow>
      </SettingsGroup>
      <SettingsGroup title="显示">
        <DebugRow />
      </SettingsGroup>
    </>
  );
}
