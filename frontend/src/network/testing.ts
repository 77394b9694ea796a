// Fixtures for the tests of the network screens.
import type { ProfileMeta, ReachReport, StatusSnapshot } from '../bridge';
import { initialStatus } from '../lib/status';
import { DOMESTIC_SITE, FOREIGN_SITES } from './reach';

export function signedIn(
  fields: Partial<StatusSnapshot> = {},
  profile: Partial<ProfileMeta> = {},
): StatusSnapshot {
  return { ...initialStatus, has_profile: true, profile: profile as ProfileMeta, ...fields };
}

/** A fresh report in which only the sites named in `times` answered. */
export function reachReport(via: ReachReport['via'], times: Record<string, number>): ReachReport {
  const items = [DOMESTIC_SITE, ...FOREIGN_SITES].map(({ id }) => ({
    id,
    ok: id in times,
    ms: times[id] ?? null,
    error: id in times ? null : '连接超时',
  }));
  return { via, at: Date.now() / 1000, items };
}
