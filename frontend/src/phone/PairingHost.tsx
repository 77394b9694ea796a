import { Suspense } from 'react';
import { lazyNamed } from '../lib/lazy';
import { useStore } from '../lib/store';
import { Dialog } from '../ui/Dialog';
import { DecisionCard } from './DecisionCard';
import { pairingMounted, pairingWanted } from './pairing';
import { decidePairing, useRemoteStatus } from './status';

const PairingDialog = lazyNamed(() => import('./PairingDialog'), 'PairingDialog');

/** Shows the pairing dialog when it is asked for, and otherwise any phone that is waiting for an answer. */
export function PairingHost() {
  const wanted = useStore(pairingWanted);
  const shownElsewhere = useStore(pairingMounted);
  const request = useRemoteStatus()?.asking[0];
  if (wanted) {
    return (
      <Suspense>
        <PairingDialog autoEnable onClose={() => pairingWanted.set(false)} />
      </Suspense>
    );
  }
  if (!request || shownElsewhere) return null;
  const decide = (allow: boolean) => decidePairing(request.id, allow);
  return (
    <Dialog title="手机想连接这台电脑" size="small" onClose={() => decide(false).catch(() => {})}>
      <DecisionCard request={request} onDecide={decide} />
    </Dialog>
  );
}
