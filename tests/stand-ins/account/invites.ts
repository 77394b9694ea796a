// Invite codes: checking one, the user's own data, and binding an inviter once.
import { must, refuse } from '../lib/call.ts';
import type { AccountServer } from './server.ts';
import type { User } from './user.ts';

const BIND_WINDOW_MS = 7 * 86_400_000;
const REWARD = ['7 天线路', '100 点助手额度'];

export function inviteRoutes(server: AccountServer) {
  const ownerOf = (code: unknown): User | undefined => server.users.find((user) => user.inviteCode === code);

  function infoOf(user: User): object {
    const deadline = new Date(user.createdAt.getTime() + BIND_WINDOW_MS);
    return {
      code: user.inviteCode,
      link: `https://zelvik.example/i?c=${user.inviteCode}`,
      invited: server.users.filter((other) => other.invitedBy?.user === user).length,
      bound: user.invitedBy && { at: user.invitedBy.at },
      can_bind: !user.invitedBy && deadline > new Date(),
      bind_deadline: deadline.toISOString(),
    };
  }

  function bind(user: User, code: unknown): { ok: boolean; message: string | null; reward?: string[] } {
    const inviter = ownerOf(code);
    if (user.invitedBy) return { ok: false, message: '已经绑定过邀请人了' };
    if (!inviter) return { ok: false, message: '没有这个邀请码' };
    if (inviter === user) return { ok: false, message: '不能填自己的邀请码' };
    user.invitedBy = { user: inviter, at: new Date().toISOString() };
    return { ok: true, message: null, reward: REWARD };
  }

  server.route('GET /v1/invite', (call) => ({ json: infoOf(server.authenticate(call)) }));

  server.route('GET /v1/invite/:code', (call) => {
    server.anonymous(call);
    must(/^[1-9]\d{5}$/.test(call.param('code')), 'a malformed code was sent');
    return ownerOf(call.param('code')) ? { json: { ok: true } } : refuse(404, '没有这个邀请码');
  });

  server.route('POST /v1/invite/bind', (call) => {
    const user = server.authenticate(call);
    const { code, source } = call.json(['code', 'source']);
    must(source === 'manual' || source === 'paste', 'source is neither manual nor paste');
    const { message, reward } = bind(user, code);
    return message ? refuse(400, message) : { json: { ...infoOf(user), reward } };
  });

  return { bind };
}
