import { setTimeout as sleep } from 'node:timers/promises';

// Generous, because it is only there so that a broken test ends.
const LIMIT_MS = 45_000;
const POLL_MS = 25;

type Falsy = false | null | undefined | 0 | '';

/** Asks `probe` until it answers something truthy. One that throws is asked again too. */
export async function waitUntil<Value>(
  what: string,
  probe: () => Value | Falsy | Promise<Value | Falsy>,
  limitMs = LIMIT_MS,
): Promise<Value> {
  const deadline = Date.now() + limitMs;
  for (let cause: unknown; ; await sleep(POLL_MS)) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      cause = error;
    }
    if (Date.now() > deadline) throw new Error(`Waited in vain for ${what}`, { cause });
  }
}
