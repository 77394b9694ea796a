import { useEffect, useRef } from 'react';
import type { BridgeEvent } from './shell';

/** Calls the latest `handler` for each occurrence of the event while the component is mounted. */
export function useEvent<Payload>(event: BridgeEvent<Payload>, handler: (payload: Payload) => void) {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    let mounted = true;
    const listening = event.listen((payload) => mounted && latest.current(payload));
    return () => {
      mounted = false;
      void listening.then((unlisten) => unlisten());
    };
  }, [event]);
}
