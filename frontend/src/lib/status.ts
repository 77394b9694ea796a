// The status snapshot of the native side, polled by the main window.
import { native, type StatusSnapshot } from '../bridge';
import { errorText } from './errors';
import { createStore } from './store';

const POLL_MS = 1000;

/** What the screens show before the first answer; `app_version` is empty until then. */
export const initialStatus: StatusSnapshot = {
  phase: 'idle',
  error: null,
  error_cause: null,
  mode: 'rule',
  mode_pending: null,
  has_profile: false,
  profile: null,
  node: null,
  node_pending: null,
  auto_now: null,
  nodes: [],
  up_speed: 0,
  down_speed: 0,
  up_total: 0,
  down_total: 0,
  core_silent: false,
  mixed_port: 0,
  sysproxy: false,
  core_version: null,
  app_version: '',
  syncing: false,
  tun: false,
  tun_active: false,
  service: { installed: false, running: false, version: null, core_running: false, needs_update: false },
  update: {
    available: false,
    version: null,
    notes: null,
    date: null,
    installing: false,
    stage: null,
    downloaded: 0,
    total: null,
    error: null,
  },
  outdated: false,
};

export const statusStore = createStore(initialStatus);
/** Why reading the status failed, until it is read again. */
export const statusFailure = createStore<string | null>(null);

/** Reads the status now. Fields that did not change keep their identity, so an idle window never redraws. */
export async function refresh(): Promise<void> {
  try {
    const answer = await native.getStatus();
    const current = statusStore.get();
    if (current === initialStatus) performance.mark('status-known');
    const changed = Object.entries(answer).filter(
      ([key, value]) => JSON.stringify(value) !== JSON.stringify(current[key as keyof StatusSnapshot]),
    );
    if (changed.length > 0) statusStore.patch(Object.fromEntries(changed));
    statusFailure.set(null);
  } catch (error) {
    console.error('get_status failed', error);
    statusFailure.set(errorText(error));
  }
}

/** Polls until the answered function is called. */
export function pollStatus(): () => void {
  void refresh();
  const timer = setInterval(refresh, POLL_MS);
  return () => clearInterval(timer);
}
