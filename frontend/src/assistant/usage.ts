// What each turn cost. The agent's history does not hold it, so it is remembered here by turn id.
import { asRecord, isRecord } from '../lib/json';
import { readStoredJson, writeStoredJson } from '../lib/storage';
import type { Usage, UsageRecord } from './items';
import { STORAGE } from './preferences';

const KEPT_RECORDS = 300;

export function storedUsage(): Map<string, UsageRecord> {
  const entries = Object.entries(asRecord(readStoredJson(STORAGE.usage)));
  return new Map(entries.filter((entry): entry is [string, UsageRecord] => isRecord(entry[1])));
}

export function recordUsage(turnId: string, record: UsageRecord) {
  const newest = [...storedUsage().set(turnId, record)].sort(([, a], [, b]) => b.at - a.at);
  writeStoredJson(STORAGE.usage, Object.fromEntries(newest.slice(0, KEPT_RECORDS)));
}

export const usageItem = (turnId: string, record: UsageRecord): Usage => ({
  ...record,
  type: '_usage',
  id: `usage-${turnId}`,
});
