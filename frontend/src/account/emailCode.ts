// The flow of a six-digit code sent by e-mail, shared by signing in and by binding an address.
import type { CodeSent } from '../bridge';
import { errorText } from '../lib/errors';
import { createStore } from '../lib/store';

export const CODE_DIGITS = 6;
const ADDRESS = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;

export interface SentCode {
  to: string;
  resendAt: number;
  minutes: number;
  unconfirmed: boolean;
}

export interface EmailCodeState {
  step: 'email' | 'code';
  email: string;
  code: string;
  busy: boolean;
  error: string | null;
  /** Survives going back, so that returning to the same address sends no second mail. */
  sent: SentCode | null;
}

export type VerifyAction = (email: string, code: string) => Promise<void>;
export type EmailCode = ReturnType<typeof createEmailCode>;

export const secondsUntil = (time: number) => Math.max(0, Math.ceil((time - Date.now()) / 1000));

export function createEmailCode(startCommand: (email: string) => Promise<CodeSent>) {
  const store = createStore<EmailCodeState>({
    step: 'email',
    email: '',
    code: '',
    busy: false,
    error: null,
    sent: null,
  });

  async function whileBusy(request: () => Promise<void>) {
    if (store.get().busy) return;
    store.patch({ busy: true, error: null });
    try {
      await request();
    } catch (error) {
      store.patch({ error: errorText(error) });
    }
    store.patch({ busy: false });
  }

  const send = (to: string) =>
    whileBusy(async () => {
      const { resend_after, expires_in, unconfirmed } = await startCommand(to);
      const resendAt = Date.now() + Math.max(1, resend_after) * 1000;
      const minutes = Math.max(1, Math.round(expires_in / 60));
      store.patch({ step: 'code', code: '', sent: { to, resendAt, minutes, unconfirmed } });
    });

  return {
    get: store.get,
    subscribe: store.subscribe,

    onEmail: (email: string) => store.patch({ email, error: null }),

    /** Answers the code when this input completed it. */
    onCode(text: string): string | null {
      const wasComplete = store.get().code.length === CODE_DIGITS;
      const code = text.replace(/\D/g, '').slice(0, CODE_DIGITS);
      store.patch({ code, error: null });
      return code.length === CODE_DIGITS && !wasComplete ? code : null;
    },

    async start() {
      const { email, busy, sent } = store.get();
      const address = email.trim();
      if (busy || !address) return;
      if (!ADDRESS.test(address)) return store.patch({ error: '邮箱格式不对' });
      const justSent = sent?.to.toLowerCase() === address.toLowerCase() && secondsUntil(sent.resendAt) > 0;
      return justSent ? store.patch({ step: 'code' }) : send(address);
    },

    async resend() {
      const { sent } = store.get();
      if (sent && secondsUntil(sent.resendAt) === 0) await send(sent.to);
    },

    back: () => store.patch({ step: 'email', code: '', error: null }),

    async verify(action: VerifyAction) {
      const { sent, code } = store.get();
      if (sent && code.length === CODE_DIGITS) await whileBusy(() => action(sent.to, code));
    },
  };
}
