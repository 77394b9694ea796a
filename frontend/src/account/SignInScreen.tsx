import { useState } from 'react';
import { native } from '../bridge';
import { errorText } from '../lib/errors';
import { refresh } from '../lib/status';
import { useStore } from '../lib/store';
import { useAction } from '../lib/useAction';
import { Button } from '../ui/Button';
import { Form } from '../ui/Form';
import { TextInput } from '../ui/Input';
import styles from './account.module.css';
import { CODE_DIGITS, createEmailCode, type EmailCode, type SentCode } from './emailCode';
import { CodeInput, EmailInput, ErrorLine, ResendLinks } from './EmailCodeInputs';
import { EntryScreen } from './EntryScreen';
import { InviteField } from './InviteField';
import { signInByEmail } from './signIn';
import { useInviteInput, type InviteInput } from './useInviteInput';

function EmailStep({ flow, invite }: { flow: EmailCode; invite: InviteInput }) {
  const { email, busy, error } = useStore(flow);
  return (
    <Form onSubmit={flow.start}>
      <p>输入邮箱，收一个 6 位验证码就能登录。</p>
      <EmailInput flow={flow} />
      <ErrorLine error={error} />
      <InviteField invite={invite} placeholder="邀请码（选填）" busy={busy} />
      <Button type="submit" variant="primary" size="large" disabled={busy || !email.trim()}>
        {busy ? '正在发送…' : '发送验证码'}
      </Button>
    </Form>
  );
}

function sentText({ to, minutes, unconfirmed }: SentCode): string {
  return unconfirmed
    ? `网络不太稳，不确定验证码发到 ${to} 没有。收到了就直接填（${minutes} 分钟内有效）；没收到，等倒计时走完再点重发。`
    : `验证码已发到 ${to}，${minutes} 分钟内有效。收不到的话，看看垃圾邮件。`;
}

function CodeStep({ flow, invite }: { flow: EmailCode; invite: InviteInput }) {
  const { sent, code, busy, error } = useStore(flow);
  const signIn = (email: string, code: string) => signInByEmail(email, code, invite.entry);
  return (
    <Form onSubmit={() => flow.verify(signIn)}>
      <p>{sent && sentText(sent)}</p>
      <CodeInput flow={flow} action={signIn} />
      <ErrorLine error={error} />
      {invite.code && <p className={styles.note}>登录时会一起绑定邀请码 {invite.code}</p>}
      <Button type="submit" variant="primary" size="large" disabled={busy || code.length < CODE_DIGITS}>
        {busy ? '正在登录…' : '登录'}
      </Button>
      <ResendLinks flow={flow} />
    </Form>
  );
}

function AccessCodeForm() {
  const [code, setCode] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [signIn, busy] = useAction(
    async () => {
      setError(null);
      await native.importCode(code.trim());
      await refresh();
    },
    (failure) => setError(errorText(failure)),
  );
  return (
    <Form onSubmit={signIn}>
      <p>粘贴管理员发给你的激活码。</p>
      <TextInput
        autoFocus
        aria-label="激活码"
        placeholder="激活码"
        readOnly={busy}
        value={code}
        onChange={(event) => {
          setCode(event.target.value);
          setError(null);
        }}
      />
      <ErrorLine error={error} />
      <Button type="submit" variant="primary" size="large" disabled={busy || !code.trim()}>
        {busy ? '正在登录…' : '登录'}
      </Button>
    </Form>
  );
}

export function SignInScreen() {
  const [flow] = useState(() => createEmailCode(native.emailLoginStart));
  const { step, busy } = useStore(flow);
  const invite = useInviteInput();
  const [byAccessCode, setByAccessCode] = useState(false);
  const Step = step === 'email' ? EmailStep : CodeStep;
  return (
    <EntryScreen title="Zelvik" subtitle="你的全能 AI 搭档">
      {byAccessCode ? <AccessCodeForm /> : <Step flow={flow} invite={invite} />}
      {step === 'email' && (
        <Button variant="quiet" disabled={busy} onClick={() => setByAccessCode(!byAccessCode)}>
          {byAccessCode ? '用邮箱登录' : '用激活码登录'}
        </Button>
      )}
    </EntryScreen>
  );
}
