// The controls of the e-mail code flow, laid out by the sign-in screen and by the account page.
import { useEffect, useState } from 'react';
import { useStore } from '../lib/store';
import { Button } from '../ui/Button';
import { TextInput } from '../ui/Input';
import styles from './account.module.css';
import { secondsUntil, type EmailCode, type VerifyAction } from './emailCode';

export function ErrorLine({ error }: { error: string | null }) {
  return (
    error && (
      <p role="alert" className={styles.error}>
        {error}
      </p>
    )
  );
}

export function EmailInput({ flow }: { flow: EmailCode }) {
  const { email, busy } = useStore(flow);
  return (
    <TextInput
      autoFocus
      inputMode="email"
      aria-label="邮箱"
      placeholder="你的邮箱"
      readOnly={busy}
      value={email}
      onChange={(event) => flow.onEmail(event.target.value)}
    />
  );
}

/** Verifies as soon as the sixth digit is there. */
export function CodeInput({ flow, action }: { flow: EmailCode; action: VerifyAction }) {
  const { code, busy } = useStore(flow);
  return (
    <TextInput
      autoFocus
      inputMode="numeric"
      aria-label="验证码"
      placeholder="6 位验证码"
      className={styles.code}
      readOnly={busy}
      value={code}
      onChange={(event) => flow.onCode(event.target.value) && flow.verify(action)}
    />
  );
}

function useSecondsUntil(time: number): number {
  const [, setTicks] = useState(0);
  const seconds = secondsUntil(time);
  const counting = seconds > 0;
  useEffect(() => {
    if (!counting) return;
    const timer = setInterval(() => setTicks((ticks) => ticks + 1), 1000);
    return () => clearInterval(timer);
  }, [counting]);
  return seconds;
}

export function ResendLinks({ flow }: { flow: EmailCode }) {
  const { sent, busy } = useStore(flow);
  const wait = useSecondsUntil(sent?.resendAt ?? 0);
  return (
    <div className={styles.links}>
      {wait > 0 ? (
        <span>{wait} 秒后可以重发</span>
      ) : (
        <Button variant="link" disabled={busy} onClick={flow.resend}>
          重新发送
        </Button>
      )}
      <Button variant="link" disabled={busy} onClick={flow.back}>
        换个邮箱
      </Button>
    </div>
  );
}
