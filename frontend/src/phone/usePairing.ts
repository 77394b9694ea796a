// One sitting of the pairing dialog: switching on, the offer, the decision, and tidying up afterwards.
import { useCallback, useEffect, useRef, useState } from 'react';
import { native, type PairOffer, type PairRequest } from '../bridge';
import { errorText } from '../lib/errors';
import { pairingMounted } from './pairing';
import { beginPairing, decidePairing, isOnline, setRemoteEnabled, useRemoteStatus } from './status';

interface Progress {
  offer?: PairOffer;
  error?: string;
  /** Keeps the card on the screen between the press and the answer, when the status has dropped it. */
  deciding?: PairRequest;
  refused?: boolean;
  paired?: PairRequest;
}

export function usePairing(autoEnable: boolean) {
  const status = useRemoteStatus();
  const [progress, setProgress] = useState<Progress>({});
  const done = useRef({ switchedOn: false, generated: false, paired: false }).current;

  const showError = useCallback((error: unknown) => setProgress({ error: errorText(error) }), []);

  const generate = useCallback(() => {
    setProgress({});
    beginPairing().then((offer) => setProgress({ offer }), showError);
  }, [showError]);

  async function decide(request: PairRequest, allow: boolean) {
    setProgress({ deciding: request });
    // Noted before the answer, so that closing the dialog in between does not shut the new phone out.
    done.paired = allow;
    try {
      await decidePairing(request.id, allow);
      setProgress(allow ? { paired: request } : { refused: true });
    } catch (error) {
      done.paired = false;
      setProgress({ refused: true, error: errorText(error) });
    }
  }

  useEffect(() => {
    if (autoEnable && status?.enabled === false && !done.switchedOn) {
      done.switchedOn = true;
      setRemoteEnabled(true).catch(showError);
    }
    if (isOnline(status) && !done.generated) {
      done.generated = true;
      generate();
    }
  }, [autoEnable, status, done, generate, showError]);

  useEffect(() => {
    pairingMounted.set(true);
    return () => {
      pairingMounted.set(false);
      native.remotePairCancel().catch(() => {});
      if (done.switchedOn && !done.paired) setRemoteEnabled(false).catch(() => {});
    };
  }, [done]);

  return { ...progress, status, asking: status?.asking[0] ?? progress.deciding, generate, decide };
}

export type Pairing = ReturnType<typeof usePairing>;
