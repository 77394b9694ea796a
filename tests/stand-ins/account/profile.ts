// The signed profile with its ETag.
import { createHash } from 'node:crypto';
import { Refusal } from '../lib/call.ts';
import type { AccountServer } from './server.ts';
import { singbox, type User } from './user.ts';

const SUBSCRIPTION_MS = 90 * 86_400_000;

export function profileRoutes(server: AccountServer) {
  /** Laid over the profile of every user, also of those who sign up later. */
  const forEveryone: Record<string, unknown> = {};

  const documentOf = (user: User): object => ({
    name: user.name,
    user: { id: user.id, expires_at: new Date(user.createdAt.getTime() + SUBSCRIPTION_MS).toISOString() },
    endpoints: [server.url],
    update_interval: 3600,
    singbox: singbox(),
    ...forEveryone,
    ...user.profile,
  });

  server.route('GET /v1/profile', (call) => {
    const user = server.authenticate(call);
    call.header('X-Zelvik-Allow-Expired', '1');
    if (user.refused !== null) throw new Refusal(403, { error: user.refused });
    const document = documentOf(user);
    const etag = `"${createHash('sha256').update(JSON.stringify(document)).digest('hex').slice(0, 16)}"`;
    if (call.headers['if-none-match'] === etag) return { status: 304, headers: { ETag: etag } };
    return server.signed(document, { ETag: etag });
  });

  return { forEveryone };
}
