// The download of the assistant's engine. The gate and the settings page show the same one.
import { events, native, type EngineStatus } from '../bridge';
import { wholeProgress, type WholeProgress } from '../lib/download';
import { errorText } from '../lib/errors';
import { singleFlight } from '../lib/singleFlight';
import { createStore } from '../lib/store';

export interface EngineState {
  /** Null until the first answer. */
  status: Pick<
    EngineStatus,
    'installed' | 'complete' | 'available' | 'missing' | 'download_bytes' | 'error' | 'cause'
  > | null;
  installing: boolean;
  progress: WholeProgress | null;
  /** Why the last download failed. */
  error: string | null;
}

export const engineStore = createStore<EngineState>({
  status: null,
  installing: false,
  progress: null,
  error: null,
});

/** Where the download stands, as the gate shows it. Only an engine that can be had is offered. */
export type EngineOffer = 'none' | 'offered' | 'failed' | 'downloading';

export function engineOffer({ installing, status, error }: EngineState): EngineOffer {
  if (installing) return 'downloading';
  if (status?.available == null) return 'none';
  return error === null ? 'offered' : 'failed';
}

export const checkEngine = singleFlight(async () => {
  const status = await native.assistantEngineStatus().catch((error) => ({
    installed: false,
    complete: false,
    available: null,
    missing: [],
    download_bytes: 0,
    error: errorText(error),
    cause: '',
  }));
  engineStore.patch({ status });
});

/** Downloads what is missing, and says whether that worked. */
export const installEngine = singleFlight(async () => {
  engineStore.patch({ installing: true, error: null });
  const { available, missing = [] } = engineStore.get().status ?? {};
  const unlisten = await events.assistantEngineProgress.listen((progress) =>
    engineStore.patch({ progress: wholeProgress(available?.files ?? [], missing, progress) }),
  );
  const error = await native.assistantEngineInstall().then(() => null, errorText);
  unlisten();
  await checkEngine();
  engineStore.patch({ installing: false, progress: null, error });
  return error === null;
});
