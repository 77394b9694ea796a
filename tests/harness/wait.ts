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

/** Waits for `promise`, or fails after `limitMs` with an error that names the step. */
export async function within<Value>(
  step: string,
  promise: Promise<Value>,
  limitMs = LIMIT_MS,
): Promise<Value> {
  let timer: NodeJS.Timeout | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${step} took longer than ${limitMs / 1000} s`)), limitMs);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}
