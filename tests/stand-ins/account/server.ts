// The stand-in account server: its users, its signing key, and the groups of routes that it serves.
import { generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { refuse, USER_AGENT, type Call, type Reply } from '../lib/call.ts';
import { StandIn, type StandInOptions } from '../lib/server.ts';
import { componentRoutes } from './components.ts';
import { downloadRoutes } from './downloads.ts';
import { emailRoutes } from './email.ts';
import { expertRoutes } from './experts.ts';
import { inviteRoutes } from './invites.ts';
import { profileRoutes } from './profile.ts';
import { relayRoutes } from './relay.ts';
import { updateRoutes } from './updates.ts';
import type { User } from './user.ts';
import { whoamiRoutes } from './whoami.ts';

const FIRST_INVITE_CODE = 482913;

export class AccountServer extends StandIn {
  readonly users: User[] = [];
  /** Anything but `good` spoils the signature of every profile and manifest. */
  signature: 'good' | 'wrong' | 'missing' = 'good';
  readonly #keys = generateKeyPairSync('ed25519');

  // A group adds its routes and answers the handle through which tests steer it.
  readonly profiles = profileRoutes(this);
  readonly invites = inviteRoutes(this);
  readonly mail = emailRoutes(this);
  readonly downloads = downloadRoutes(this);
  readonly components = componentRoutes(this);
  readonly updates = updateRoutes(this);
  readonly experts = expertRoutes(this);
  readonly relay = relayRoutes(this);
  readonly whoami = whoamiRoutes(this);

  addUser(fields: Partial<User> = {}): User {
    const number = this.users.length + 1;
    const user: User = {
      id: `u${1000 + number}`,
      token: `token-${randomBytes(16).toString('hex')}`,
      name: `用户 ${number}`,
      email: null,
      inviteCode: String(FIRST_INVITE_CODE + this.users.length),
      invitedBy: null,
      createdAt: new Date(),
      refused: null,
      profile: {},
      ...fields,
    };
    this.users.push(user);
    return user;
  }

  get publicKey(): string {
    return Buffer.from(this.#keys.publicKey.export({ format: 'jwk' }).x!, 'base64url').toString('base64');
  }

  accessCode(user: User): string {
    const content = { api: [this.url], token: user.token, pk: this.publicKey, name: user.name };
    return `ZV1.${Buffer.from(JSON.stringify(content)).toString('base64url')}`;
  }

  userWithToken(token: string): User {
    return this.users.find((user) => user.token === token) ?? refuse(401, '激活码无效');
  }

  /** Checks the headers of a call made with a stored account, and answers whose it is. */
  authenticate(call: Call): User {
    call.header('User-Agent', USER_AGENT);
    call.header('Accept', 'application/json');
    call.header('X-Zelvik-Device', /^[0-9a-f]{32}$/);
    return this.userWithToken(call.bearer());
  }

  /** Checks the headers of a call that must carry no credentials. */
  anonymous(call: Call) {
    call.header('User-Agent', USER_AGENT);
    call.lacks('Authorization', 'X-Zelvik-Device');
  }

  signed(document: unknown, headers: Record<string, string> = {}): Reply {
    const body = JSON.stringify(document);
    const covered = Buffer.from(this.signature === 'wrong' ? `${body} ` : body);
    const signature = sign(null, covered, this.#keys.privateKey).toString('base64');
    return {
      body,
      headers: {
        'Content-Type': 'application/json',
        ...(this.signature !== 'missing' && { 'X-Zelvik-Signature': signature }),
        ...headers,
      },
    };
  }
}

/** Serves https under the test root, as component addresses must. */
export function startAccountServer(options: StandInOptions = {}): Promise<AccountServer> {
  return new AccountServer().listen({ tls: true, ...options });
}
