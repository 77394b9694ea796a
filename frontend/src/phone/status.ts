// The page's one copy of the remote status, and the commands that change it.
import { useEffect } from 'react';
import { events, native, type PairedPhone, type PairOffer, type RemoteStatus } from '../bridge';
import { createStore, useStore } from '../lib/store';

const status = createStore<RemoteStatus | null>(null);
let following = false;

async function keep(answer: Promise<RemoteStatus>) {
  status.set(await answer);
}

async function follow() {
  if (following) return;
  following = true;
  await events.remoteStatus.listen(status.set);
  await keep(native.remoteStatus());
}

/** Null until it has been read. */
export function useRemoteStatus(): RemoteStatus | null {
  useEffect(() => void follow().catch(() => {}), []);
  return useStore(status);
}

export const connectedPhones = (remote: RemoteStatus | null): PairedPhone[] =>
  remote?.enabled ? remote.phones.filter((phone) => phone.connected) : [];

export const isOnline = (remote: RemoteStatus | null) => !!remote?.enabled && remote.state === 'online';

export const setRemoteEnabled = (on: boolean) => keep(native.remoteSetEnabled(on));
export const setKeepAwake = (on: boolean) => keep(native.remoteSetKeepAwake(on));
export const renameDesktop = (name: string) => keep(native.remoteSetName(name));
export const revokePhone = (phone: string) => keep(native.remoteRevoke(phone));
export const decidePairing = (phone: string, allow: boolean) => keep(native.remotePairDecide(phone, allow));

export async function beginPairing(): Promise<PairOffer> {
  const pairing = await native.remotePairBegin();
  // The answer may overtake the status event, and an offer that the status lacks counts as used.
  if (status.get()) status.patch({ pairing });
  return pairing;
}
