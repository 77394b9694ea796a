import { useState } from 'react';
import { AccountConfigGroup } from '../account/AccountConfigGroup';
import { native, type ServiceStatus } from '../bridge';
import { openSettings } from '../lib/navigation';
import { refresh, statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { useSettings } from '../lib/useSettings';
import { Button } from '../ui/Button';
import { Form } from '../ui/Form';
import { TextInput } from '../ui/Input';
import { SettingsActionRow, SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import { Switch } from '../ui/Switch';
import styles from './NetworkPage.module.css';
import { ensureService } from './service';

const PORTS = { min: 1024, max: 65535 };

function tunDescription({ installed, version, running }: ServiceStatus): string {
  if (!installed) return '接管全部流量。首次开启需要一次管理员授权安装系统服务';
  return `接管全部流量。系统服务已安装${version ? ` v${version}` : ''}${running ? '' : '（未运行）'}`;
}

async function updateService() {
  showToast('正在更新系统服务，请在弹出的窗口中输入密码授权…');
  await native.installService();
  showToast('系统服务已更新');
}

async function uninstallService() {
  await native.uninstallService();
  showToast('系统服务已卸载');
}

function TunRows({ tun, store }: { tun: boolean; store: (tun: boolean) => Promise<void> }) {
  const service = useStore(statusStore, (status) => status.service);
  // One action at a time: each may raise an elevation prompt.
  const [run, busy] = useAction((action: () => Promise<void>) => action().finally(refresh));
  const switchTun = async (on: boolean) => {
    if (on) await ensureService();
    await store(on);
  };
  return (
    <>
      <SettingsRow title="TUN 模式" description={tunDescription(service)}>
        <Switch label="TUN 模式" checked={tun} disabled={busy} onChange={(on) => run(() => switchTun(on))} />
      </SettingsRow>
      {service.needs_update && (
        <SettingsRow
          title="系统服务需要更新"
          description="应用已更新，系统服务还是旧版，TUN 模式要用新版才能启动"
        >
          <Button variant="primary" disabled={busy} onClick={() => run(updateService)}>
            更新
          </Button>
        </SettingsRow>
      )}
      {service.installed && !tun && (
        <SettingsRow title="系统服务" description="不再需要 TUN 时可以卸载">
          <Button disabled={busy} onClick={() => run(uninstallService)}>
            卸载
          </Button>
        </SettingsRow>
      )}
    </>
  );
}

/** Stores on Enter or on leaving the box, since most of what is typed on the way to a port is none. */
function PortRow({ port, store }: { port: number; store: (port: number) => Promise<void> }) {
  const free = useStore(statusStore, ({ phase }) => phase === 'idle' || phase === 'error');
  const [typed, setTyped] = useState<string | null>(null);
  const commit = () => {
    const number = Number.parseInt(typed ?? '');
    if (number >= 0 && number <= PORTS.max && number !== port) void store(number);
    setTyped(null);
  };
  return (
    <SettingsRow
      title="本地端口"
      description={free ? 'HTTP 与 SOCKS5 共用，其他应用填这个端口' : '断开连接后才能修改'}
    >
      <Form onSubmit={commit}>
        <TextInput
          type="number"
          aria-label="本地端口"
          className={styles.port}
          {...PORTS}
          disabled={!free}
          value={typed ?? port}
          onChange={(event) => setTyped(event.target.value)}
          onBlur={commit}
        />
      </Form>
    </SettingsRow>
  );
}

export function NetworkPage() {
  const [settings, update] = useSettings();
  if (!settings) return null;
  return (
    <>
      <SettingsGroup title="连接方式">
        <TunRows tun={settings.tun} store={(tun) => update({ tun })} />
        <PortRow port={settings.mixed_port} store={(mixed_port) => update({ mixed_port })} />
      </SettingsGroup>
      <SettingsGroup title="排查">
        <SettingsActionRow
          title="网络体检"
          description="检查线路、延迟和分流是否正常"
          onClick={() => openSettings('diagnose')}
        />
        <SettingsActionRow
          title="运行日志"
          description="连接出问题时先看这里"
          onClick={() => openSettings('logs')}
        />
      </SettingsGroup>
      <AccountConfigGroup />
    </>
  );
}
