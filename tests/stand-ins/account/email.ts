// Six-digit codes by e-mail: signing in, and binding an address to an existing account.
import { randomInt } from 'node:crypto';
import { must, refuse, type Call, type Reply } from '../lib/call.ts';
import type { AccountServer } from './server.ts';
import type { User } from './user.ts';

export interface Mailbox {
  /** The code that is valid for each address; verifying uses it up. */
  codes: Map<string, string>;
  onSent: (email: string, code: string) => void;
}

function addressIn(body: Record<string, unknown>): string {
  must(typeof body.email === 'string' && /^\S+@\S+$/.test(body.email), 'email is not a trimmed address');
  return body.email.toLowerCase();
}

export function emailRoutes(server: AccountServer): Mailbox {
  const mailbox: Mailbox = { codes: new Map(), onSent: () => {} };
  const overviewOf = (user: User) => ({ user_id: user.id, name: user.name, email: user.email });
  const ownerOf = (email: string) => server.users.find((user) => user.email === email);

  function sendCode(call: Call): Reply {
    const email = addressIn(call.json(['email']));
    const code = String(randomInt(100_000, 1_000_000));
    mailbox.codes.set(email, code);
    mailbox.onSent(email, code);
    return { json: { ok: true, resend_after: 60, expires_in: 600 } };
  }

  function redeem(body: Record<string, unknown>): string {
    const email = addressIn(body);
    must(typeof body.code === 'string' && /^\d{6}$/.test(body.code), 'code is not six digits');
    if (!mailbox.codes.has(email)) refuse(400, '验证码过期了，请重新获取');
    if (mailbox.codes.get(email) !== body.code) refuse(400, '验证码不对');
    mailbox.codes.delete(email);
    return email;
  }

  server.route('POST /v1/auth/email/start', (call) => {
    server.anonymous(call);
    return sendCode(call);
  });

  server.route('POST /v1/auth/email/verify', (call) => {
    server.anonymous(call);
    const body = call.json(['email', 'code', 'invite', 'invite_source']);
    const email = redeem(body);
    const known = ownerOf(email);
    const user = known ?? server.addUser({ email });
    const invite = 'invite' in body ? server.invites.bind(user, body.invite) : null;
    return { json: { activation: server.accessCode(user), user_id: user.id, created: !known, invite } };
  });

  server.route('GET /v1/account', (call) => ({ json: overviewOf(server.authenticate(call)) }));

  server.route('POST /v1/account/email/start', (call) => {
    server.authenticate(call);
    return sendCode(call);
  });

  server.route('POST /v1/account/email/verify', (call) => {
    const user = server.authenticate(call);
    const email = redeem(call.json(['email', 'code']));
    if (ownerOf(email)) refuse(409, '这个邮箱已经绑定了别的账号');
    user.email = email;
    return { json: { ok: true, email, account: overviewOf(user) } };
  });

  return mailbox;
}
