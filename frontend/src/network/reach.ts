// Which common sites answer from this computer: the last probe, its meaning, and when to probe again.
import { native, type ConnectionPhase, type ReachItem, type ReachReport } from '../bridge';
import { singleFlight } from '../lib/singleFlight';
import { statusStore } from '../lib/status';
import { createStore } from '../lib/store';
import { isBusy } from './connection';

export const FOREIGN_SITES = [
  { id: 'google', name: 'Google' },
  { id: 'youtube', name: 'YouTube' },
  { id: 'chatgpt', name: 'ChatGPT' },
  { id: 'whatsapp', name: 'WhatsApp' },
  { id: 'instagram', name: 'Instagram' },
  { id: 'tiktok', name: 'TikTok' },
];
/** Tells "no network at all" from "only foreign sites are out of reach". */
export const DOMESTIC_SITE = { id: 'baidu', name: '百度' };

const FIRST_PROBE_MS = { connected: 2500, direct: 800 };
const DIRECT_REPEAT_MS = 10 * 60_000;
/** While connected, a verdict that blames this computer's network is checked this often until it no longer holds. */
const OFFLINE_REPEAT_MS = 30_000;

export const reachStore = createStore<{ report: ReachReport | null; checking: boolean }>({
  report: null,
  checking: false,
});

export interface ReachSummary {
  /** The foreign sites that were probed. */
  sites: (ReachItem & { name: string })[];
  /** The names of those that did not answer. */
  blocked: string[];
  domestic: ReachItem | null;
  walled: boolean;
  offline: boolean;
}

/** Null when there is no report, or it went another way than traffic goes in this phase. */
export function summarize(report: ReachReport | null, phase: ConnectionPhase): ReachSummary | null {
  if (!report || (report.via === 'line') !== (phase === 'connected')) return null;
  const itemOf = (id: string) => report.items.find((item) => item.id === id);
  const sites = FOREIGN_SITES.flatMap(({ id, name }) => {
    const item = itemOf(id);
    return item ? [{ ...item, name }] : [];
  });
  const domestic = itemOf(DOMESTIC_SITE.id) ?? null;
  const noneAnswers = !sites.some(({ ok }) => ok);
  return {
    sites,
    blocked: sites.filter(({ ok }) => !ok).map(({ name }) => name),
    domestic,
    walled: report.via === 'direct' && domestic?.ok === true && sites.length > 0 && noneAnswers,
    offline: domestic?.ok === false && noneAnswers,
  };
}

function allReachableText({ sites }: ReachSummary): string {
  const times = sites.flatMap(({ ms }) => ms ?? []);
  if (times.length === 0) return '外网畅通';
  return `外网畅通 · 平均 ${Math.round(times.reduce((sum, ms) => sum + ms) / times.length)} ms`;
}

export function reachVerdict(
  summary: ReachSummary,
  connected: boolean,
): { title: string; tone?: 'good' | 'bad' } {
  const { sites, blocked, offline } = summary;
  if (offline) return { title: '这台电脑现在连不上网', tone: 'bad' };
  if (connected) {
    return blocked.length === 0
      ? { title: allReachableText(summary), tone: 'good' }
      : { title: `${blocked.join('、')} 打不开，换条线路试试` };
  }
  if (blocked.length === 0) return { title: '这些网站现在都能打开' };
  const howMany = blocked.length === sites.length ? '一个都打不开' : `${blocked.length} 个打不开`;
  return { title: `${sites.length} 个常用境外网站，${howMany}`, tone: 'bad' };
}

export const probe = singleFlight(async () => {
  reachStore.patch({ checking: true });
  try {
    reachStore.patch({ report: await native.probeReach() });
  } catch (error) {
    console.error('probe_reach failed', error);
  } finally {
    reachStore.patch({ checking: false });
  }
});

export function probeIfOlderThan(seconds: number) {
  const { report } = reachStore.get();
  if (!report || Date.now() / 1000 - report.at > seconds) void probe();
}

/** A probe that is still under way set out before the phase changed, so its answer will not fit. */
async function probeAfresh() {
  if (reachStore.get().checking) await probe();
  await probe();
}

function probeWhileOffline() {
  const offline = summarize(reachStore.get().report, 'connected')?.offline;
  if (offline && !statusStore.get().core_silent) void probe();
}

function scheduleProbes(phase: ConnectionPhase): () => void {
  const connected = phase === 'connected';
  const first = setTimeout(probeAfresh, FIRST_PROBE_MS[connected ? 'connected' : 'direct']);
  const repeat = connected
    ? setInterval(probeWhileOffline, OFFLINE_REPEAT_MS)
    : setInterval(probe, DIRECT_REPEAT_MS);
  return () => {
    clearTimeout(first);
    clearInterval(repeat);
  };
}

/** Probes whenever the connection of a signed-in user has settled, until the answered function is called. */
export function watchReach(): () => void {
  let settledPhase: ConnectionPhase | null = null;
  let cancel: (() => void) | null = null;
  let silent = false;
  const follow = () => {
    const { has_profile, phase, core_silent } = statusStore.get();
    // What was probed while the core did not answer says nothing once it answers again.
    if (silent && !core_silent && phase === 'connected') {
      reachStore.patch({ report: null });
      void probeAfresh();
    }
    silent = core_silent;
    const next = has_profile && !isBusy(phase) ? phase : null;
    if (next === settledPhase) return;
    settledPhase = next;
    cancel?.();
    cancel = next && scheduleProbes(next);
  };
  const unsubscribe = statusStore.subscribe(follow);
  follow();
  return () => {
    unsubscribe();
    cancel?.();
  };
}
