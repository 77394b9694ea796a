import { native } from '../bridge';
import { statusStore } from '../lib/status';
import { useStore } from '../lib/store';
import { useLoad } from '../lib/useLoad';
import { Button } from '../ui/Button';
import { SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import { EmailRow } from './EmailRow';

export function AccountPage() {
  const profile = useStore(statusStore, (status) => status.profile);
  const { value: account, error, reload, replace } = useLoad(native.getAccount);

  if (error !== null) {
    return (
      <SettingsGroup title="账户">
        <SettingsRow title="读取失败" description={error}>
          <Button onClick={reload}>重试</Button>
        </SettingsRow>
      </SettingsGroup>
    );
  }
  if (!account) {
    return (
      <SettingsGroup title="账户">
        <SettingsRow title="读取中…" />
      </SettingsGroup>
    );
  }
  return (
    <SettingsGroup title="账号">
      <SettingsRow title="账号">{profile?.user_id || '—'}</SettingsRow>
      {account.email !== undefined && (
        <EmailRow email={account.email} onBound={(updated) => (updated ? replace(updated) : reload())} />
      )}
      <SettingsRow title="可用线路">{profile?.node_count ?? 0} 条</SettingsRow>
      <SettingsRow title="服务器">{profile?.endpoints[0] ?? '—'}</SettingsRow>
    </SettingsGroup>
  );
}
