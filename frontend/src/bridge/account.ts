// Signing in, invites, the account and its profile, and updates of the application.
import type { ProfileMeta, UpdateStatus } from './app';
import { invoke } from './shell';

export interface CodeSent {
  resend_after: number;
  expires_in: number;
  /** It is not known whether the mail went out. */
  unconfirmed: boolean;
}

export type InviteSource = 'manual' | 'paste';

export interface InviteEntry {
  code: string;
  source: InviteSource;
}

export interface SignInResult {
  user_id: string;
  created: boolean;
  invite: { ok: boolean; message: string | null; reward?: string[] } | null;
}

export interface InviteInfo {
  code: string;
  link: string;
  invited: number;
  bound: { at: string } | null;
  can_bind: boolean;
  bind_deadline?: string | null;
}

export interface AccountOverview {
  email?: string | null;
}

/** The payload of a component's progress event; `index` counts the files of `total` from 0. */
export interface DownloadProgress {
  name: string;
  index: number;
  total: number;
  done_bytes: number;
  total_bytes: number;
}

export const accountCommands = {
  importCode: (code: string): Promise<ProfileMeta> => invoke('import_code', { code }),
  emailLoginStart: (email: string): Promise<CodeSent> => invoke('email_login_start', { email }),
  emailLoginVerify: (email: string, code: string, invite?: InviteEntry | null): Promise<SignInResult> =>
    invoke('email_login_verify', {
      email,
      code,
      invite: invite?.code ?? null,
      inviteSource: invite?.source ?? null,
    }),
  inviteCheck: (code: string): Promise<boolean> => invoke('invite_check', { code }),
  inviteInfo: (): Promise<InviteInfo> => invoke('invite_info'),
  inviteBind: (code: string, source: InviteSource): Promise<InviteInfo & { reward?: string[] }> =>
    invoke('invite_bind', { code, source }),
  accountEmailStart: (email: string): Promise<CodeSent> => invoke('account_email_start', { email }),
  accountEmailVerify: (email: string, code: string): Promise<{ email: string; account?: AccountOverview }> =>
    invoke('account_email_verify', { email, code }),
  getAccount: (): Promise<AccountOverview> => invoke('get_account'),
  syncNow: (): Promise<{ meta: ProfileMeta; changed: boolean }> => invoke('sync_now'),
  logout: () => invoke('logout'),
  checkUpdate: (): Promise<UpdateStatus> => invoke('check_update'),
  installUpdate: () => invoke('install_update'),
};
