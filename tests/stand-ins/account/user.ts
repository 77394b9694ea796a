// A user of the stand-in account server. Tests change these fields to change what the server says.

export interface User {
  id: string;
  token: string;
  name: string;
  email: string | null;
  inviteCode: string;
  invitedBy: { user: User; at: string } | null;
  createdAt: Date;
  /** When set, the profile is refused with 403 and this reason. */
  refused: string | null;
  /** Laid over the top level of the profile document: `singbox`, `assistant`, `blocked`, `app`... */
  profile: Record<string, unknown>;
}

export const NODES = ['东京 01', '新加坡 02', '洛杉矶 03'];

/** A core configuration whose nodes lead nowhere. */
export function singbox(nodes = NODES) {
  return {
    outbounds: [
      { type: 'selector', tag: 'PROXY', outbounds: ['AUTO', ...nodes], default: 'AUTO' },
      { type: 'urltest', tag: 'AUTO', outbounds: nodes },
      ...nodes.map((tag, index) => ({
        type: 'trojan',
        tag,
        server: `node${index + 1}.zelvik.example`,
        server_port: 443,
        password: `node-secret-${index + 1}`,
      })),
      { type: 'direct', tag: 'direct' },
    ],
    route: {
      rules: [
        { clash_mode: 'Global', outbound: 'PROXY' },
        { domain_suffix: ['baidu.com', 'qq.com', '.cn'], outbound: 'direct' },
      ],
      final: 'PROXY',
    },
  };
}
