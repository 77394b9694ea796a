// The sign-in address of the account, and the form that binds one.
import { useState } from 'react';
import { native, type AccountOverview } from '../bridge';
import { useStore } from '../lib/store';
import { showToast } from '../lib/toast';
import { Button } from '../ui/Button';
import { Form } from '../ui/Form';
import { SettingsBlock, SettingsRow } from '../ui/SettingsRows';
import styles from './account.module.css';
import { CODE_DIGITS, createEmailCode, type EmailCode, type SentCode, type VerifyAction } from './emailCode';
import { CodeInput, EmailInput, ErrorLine, ResendLinks } from './EmailCodeInputs';

const TITLE = '登录邮箱';

function sentText({ to, minutes, unconfirmed }: SentCode): string {
  return unconfirmed
    ? `网络不太稳，不确定验证码发到 ${to} 没有：收到了就直接填（${minutes} 分钟内有效），没收到等倒计时走完再重发。`
    : `验证码已发到 ${to}，${minutes} 分钟内有效。`;
}

function BindForm({ flow, bind, onCancel }: { flow: EmailCode; bind: VerifyAction; onCancel: () => void }) {
  const { step, email, code, sent, busy, error } = useStore(flow);
  const cancel = (
    <Button disabled={busy} onClick={onCancel}>
      取消
    </Button>
  );
  if (step === 'email') {
    return (
      <Form className={styles.stack} onSubmit={flow.start}>
        <p>{TITLE}</p>
        <p className={styles.note}>填一个常用的邮箱，我们发一个 6 位验证码过去。</p>
        <div className={styles.line}>
          <EmailInput flow={flow} />
          <Button type="submit" variant="primary" disabled={busy || !email.trim()}>
            {busy ? '发送中…' : '发送验证码'}
          </Button>
          {cancel}
        </div>
        <ErrorLine error={error} />
      </Form>
    );
  }
  return (
    <Form className={styles.stack} onSubmit={() => flow.verify(bind)}>
      <p>{TITLE}</p>
      <p className={styles.note}>{sent && sentText(sent)}</p>
      <div className={styles.line}>
        <CodeInput flow={flow} action={bind} />
        <Button type="submit" variant="primary" disabled={busy || code.length < CODE_DIGITS}>
          {busy ? '绑定中…' : '绑定'}
        </Button>
        {cancel}
      </div>
      <ErrorLine error={error} />
      <ResendLinks flow={flow} />
    </Form>
  );
}

export function EmailRow({
  email,
  onBound,
}: {
  email: string | null;
  onBound: (account?: AccountOverview) => void;
}) {
  const [flow] = useState(() => createEmailCode(native.accountEmailStart));
  const [editing, setEditing] = useState(false);

  function stopEditing() {
    flow.back();
    setEditing(false);
  }

  async function bind(address: string, code: string) {
    onBound((await native.accountEmailVerify(address, code)).account);
    stopEditing();
    showToast('已绑定，换电脑时可以用这个邮箱登录');
  }

  if (email) {
    return (
      <SettingsRow title={TITLE} description="换电脑时可以用它收验证码登录">
        {email}
      </SettingsRow>
    );
  }
  return editing ? (
    <SettingsBlock>
      <BindForm flow={flow} bind={bind} onCancel={stopEditing} />
    </SettingsBlock>
  ) : (
    <SettingsRow title={TITLE} description="还没有绑定。绑定以后，换电脑时可以用邮箱收验证码登录。">
      <Button onClick={() => setEditing(true)}>绑定邮箱</Button>
    </SettingsRow>
  );
}
