// The download of the assistant's engine. The gate and the settings page show the same one.
import { events, native, type DownloadProgress, type EngineFile, type EngineStatus } from '../bridge';
import { errorText } from '../lib/errors';
import { singleFlight } from '../lib/singleFlight';
import { createStore } from '../lib/store';

export interface EngineState {
  /** Null until the first answer. */
  status: Pick<
    EngineStatus,
    'installed' | 'complete' | 'available' | 'missing' | 'download_bytes' | 'error'
  > | null;
  installing: boolean;
  progress: WholeProgress | null;
  /** Why the last download failed. */
  error: string | null;
}

/** The download as one, whichever of its files is in hand. */
export interface WholeProgress {
  /** From 0 to 1, unpacking included; null while nothing is known to be left. */
  share: number | null;
  downloaded_bytes: number;
  download_bytes: number;
}

/** The bytes that each file of the manifest costs to fetch and then to unpack; nothing for one in place. */
function workOf({ name, size, compression, download_size }: EngineFile, missing: string[]) {
  if (!missing.includes(name)) return { fetch: 0, unpack: 0 };
  return compression ? { fetch: download_size ?? size, unpack: size } : { fetch: size, unpack: 0 };
}

/** Files are fetched in the manifest's order; one that is unpacked reports a second pass under another name. */
export function wholeProgress(
  files: EngineFile[],
  missing: string[],
  { name, index, done_bytes }: DownloadProgress,
): WholeProgress {
  const work = files.map((file) => workOf(file, missing));
  const sum = (parts: typeof work, of: (part: (typeof work)[number]) => number) =>
    parts.reduce((total, part) => total + of(part), 0);
  const before = work.slice(0, index);
  const current = work[index] ?? { fetch: 0, unpack: 0 };
  const unpacking = files[index] !== undefined && name !== files[index].name;
  const fetched =
    sum(before, (part) => part.fetch) + (unpacking ? current.fetch : Math.min(done_bytes, current.fetch));
  const unpacked =
    sum(before, (part) => part.unpack) + (unpacking ? Math.min(done_bytes, current.unpack) : 0);
  const whole = sum(work, (part) => part.fetch + part.unpack);
  return {
    share: whole > 0 ? (fetched + unpacked) / whole : null,
    downloaded_bytes: fetched,
    download_bytes: sum(work, (part) => part.fetch),
  };
}

export const engineStore = createStore<EngineState>({
  status: null,
  installing: false,
  progress: null,
  error: null,
});

export const checkEngine = singleFlight(async () => {
  const status = await native.assistantEngineStatus().catch((error) => ({
    installed: false,
    complete: false,
    available: null,
    missing: [],
    download_bytes: 0,
    error: errorText(error),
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
