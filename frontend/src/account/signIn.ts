// Finishing an e-mail sign-in, and whether the one-time welcome is due.
import { native, type InviteEntry, type SignInResult } from '../bridge';
import { refresh } from '../lib/status';
import { createStore } from '../lib/store';
import { showToast } from '../lib/toast';
import { boundInviterText } from './inviteCode';

/** True from a sign-in that created the account until the welcome screen is left. */
export const welcomeDue = createStore(false);

function inviteToast({ invite, created }: SignInResult): string | null {
  if (!invite) return null;
  if (invite.ok) return boundInviterText(invite.reward);
  const advice = created ? '。7 天内可以在「设置 › 邀请好友」里补填' : '';
  return `邀请码没绑上：${invite.message || '邀请码不对'}${advice}`;
}

export async function signInByEmail(email: string, code: string, invite: InviteEntry | null) {
  const result = await native.emailLoginVerify(email, code, invite);
  if (result.created) welcomeDue.set(true);
  const toast = inviteToast(result);
  if (toast) showToast(toast);
  await refresh();
}
