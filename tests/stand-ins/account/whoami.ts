// Which address a request came from. Every local one counts as an exit of the service.
import type { AccountServer } from './server.ts';

export function whoamiRoutes(server: AccountServer) {
  server.route('GET /v1/whoami', (call) => {
    call.header('User-Agent', /^Zelvik\/[\d.]+ \(diagnose\)$/);
    call.lacks('Authorization', 'X-Zelvik-Device');
    return { json: { ip: '127.0.0.1', via_proxy: true } };
  });
}
