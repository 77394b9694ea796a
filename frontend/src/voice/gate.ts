// The offer to download the speech component, made when a dictation finds it missing.
import { events, native, type VoiceStatus } from '../bridge';
import { wholeProgress, type WholeProgress } from '../lib/download';
import { errorText } from '../lib/errors';
import { createStore } from '../lib/store';

export interface Offer {
  /** Null while it is being read, and when that failed. */
  status: VoiceStatus | null;
  installing: boolean;
  progress: WholeProgress | null;
  error: string | null;
}

/** Downloads the component, telling its progress as one against what the status said was missing. */
export async function installVoice(
  status: VoiceStatus | null,
  onProgress: (progress: WholeProgress) => void,
) {
  const { available, missing = [] } = status ?? {};
  const unlisten = await events.voiceProgress.listen((progress) =>
    onProgress(wholeProgress(available?.files ?? [], missing, progress)),
  );
  await native.voiceInstall().finally(unlisten);
}

export function createGate(onInstalled: () => void) {
  /** Null while no offer is shown. */
  const offer = createStore<Offer | null>(null);

  function update(fields: Partial<Offer>) {
    if (offer.get()) offer.patch(fields);
  }

  function pass() {
    offer.set(null);
    onInstalled();
  }

  async function open() {
    if (offer.get()?.installing) return;
    const opened = { status: null, installing: false, progress: null, error: null };
    offer.set(opened);
    const read: Partial<Offer> = await native.voiceStatus().then(
      (status) => ({ status, error: status.error }),
      (error) => ({ error: errorText(error) }),
    );
    if (offer.get() !== opened) return;
    if (read.status?.installed) pass();
    else update(read);
  }

  async function install() {
    const status = offer.get()?.status ?? null;
    if (offer.get()?.installing) return;
    update({ installing: true, progress: null, error: null });
    await installVoice(status, (progress) => update({ progress })).then(pass, (error) =>
      update({ installing: false, progress: null, error: errorText(error) }),
    );
  }

  function close() {
    if (!offer.get()?.installing) offer.set(null);
  }

  return { offer, open, install, close };
}

export type Gate = ReturnType<typeof createGate>;
