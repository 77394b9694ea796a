// Changing the access code and signing out; the last group of the network settings page.
import { useState } from 'react';
import { native } from '../bridge';
import { refresh } from '../lib/status';
import { showToast } from '../lib/toast';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Form } from '../ui/Form';
import { TextInput } from '../ui/Input';
import { SettingsGroup, SettingsRow } from '../ui/SettingsRows';
import styles from './account.module.css';

function ChangeCodeRow() {
  const [code, setCode] = useState('');
  const [change, changing] = useAction(async () => {
    await native.importCode(code.trim());
    setCode('');
    showToast('激活码已更新');
    await refresh();
  });
  return (
    <SettingsRow title="更换激活码" description="换到另一个账号或服务器时使用">
      <Form className={styles.line} onSubmit={change}>
        <TextInput
          aria-label="新的激活码"
          placeholder="粘贴新的激活码"
          className={styles.activationInput}
          readOnly={changing}
          value={code}
          onChange={(event) => setCode(event.target.value)}
        />
        <Button type="submit" disabled={changing || !code.trim()}>
          更新
        </Button>
      </Form>
    </SettingsRow>
  );
}

function LogoutRow() {
  const [confirming, setConfirming] = useState(false);
  const [logout, leaving] = useAction(async () => {
    await native.logout();
    await refresh();
  });
  return confirming ? (
    <SettingsRow danger title="确认退出登录？" description="会断开连接，并删除本机的账号与线路配置。">
      <Button disabled={leaving} onClick={() => setConfirming(false)}>
        取消
      </Button>
      <Button variant="danger" disabled={leaving} onClick={logout}>
        确认退出
      </Button>
    </SettingsRow>
  ) : (
    <SettingsRow
      danger
      title="退出登录"
      description="断开连接，删除本机的账号与线路配置；之后可以用邮箱验证码或激活码重新登录"
    >
      <Button variant="danger" onClick={() => setConfirming(true)}>
        退出
      </Button>
    </SettingsRow>
  );
}

export function AccountConfigGroup() {
  return (
    <SettingsGroup title="账号配置">
      <ChangeCodeRow />
      <LogoutRow />
    </SettingsGroup>
  );
}
