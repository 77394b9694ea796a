// Test phones for a running program.
import { readFileSync } from 'node:fs';
import type { PairOffer, RemoteStatus } from '../../frontend/src/bridge/remote.ts';
import { testRoot } from '../stand-ins/lib/tls.ts';
import { TestPhone } from '../stand-ins/phone/phone.ts';
import { onCleanup } from './cleanup.ts';
import type { Page } from './page.ts';
import { waitUntil } from './wait.ts';

export function newPhone(name = '小王的 iPhone'): TestPhone {
  const phone = new TestPhone(name, readFileSync(testRoot().caFile));
  onCleanup(() => phone.hangUp());
  return phone;
}

export const waitForRemote = (page: Page, what: string, holds: (status: RemoteStatus) => unknown) =>
  waitUntil(what, async () => holds(await page.invoke<RemoteStatus>('remote_status')));

/** Pairs a phone through the commands, without the screens, and opens its session. */
export async function connectedPhone(page: Page): Promise<TestPhone> {
  const phone = newPhone();
  await page.invoke('remote_set_enabled', { on: true });
  await waitForRemote(page, 'the relay', ({ state }) => state === 'online');
  const { qr } = await page.invoke<PairOffer>('remote_pair_begin');
  const { verdict } = await waitUntil('the relay to know the ticket', () => phone.scan(qr));
  await waitForRemote(page, 'the request', ({ asking }) => asking.length);
  await page.invoke('remote_pair_decide', { phone: phone.id, allow: true });
  await verdict;
  await phone.connect();
  return phone;
}

/** Sends a message, waits for the agent's turn to end, and answers the thread's id. */
export async function converse(phone: TestPhone, text: string): Promise<string> {
  const { thread } = await phone.call<{ thread: string }>('send', { text });
  await waitUntil('the answer', async () => !(await phone.call<{ busy: boolean }>('open', { thread })).busy);
  return thread;
}
