// The models on offer, in the order of the picker.
import { native } from '../bridge';
import { asRecord, asStrings } from '../lib/json';
import { readStoredJson, writeStoredJson } from '../lib/storage';
import type { Core, ModelInternals } from './core';
import { DEFAULT_EFFORT, STORAGE } from './preferences';
import type { AgentModel } from './protocol';

const SUFFIX_ORDER = ['sol', 'astra', 'terra', 'luna'];

/** Sorts ascending to put the newest first. Names of other forms sort last. */
function sortKey(id: string): [major: number, minor: number, suffix: number] {
  const [, major, minor = 0, suffix = ''] = /^gpt-(\d+)(?:\.(\d+))?(?:-(.+))?$/.exec(id) ?? [];
  if (major === undefined) return [1, 0, 0];
  const rank = SUFFIX_ORDER.indexOf(suffix);
  return [-Number(major), -Number(minor), rank < 0 ? SUFFIX_ORDER.length : rank];
}

const byVersion = (a: string, b: string) => sortKey(a)[0] - sortKey(b)[0] || sortKey(a)[1] - sortKey(b)[1];
const newestFirst = (a: string, b: string) =>
  byVersion(a, b) || sortKey(a)[2] - sortKey(b)[2] || a.localeCompare(b);

/** Models newer than any the agent knows, then those it knows, then the rest. */
export function orderModels(offered: string[], agentOrder: string[]) {
  const usable = offered.filter((id) => !id.includes('auto-review'));
  const known = agentOrder.filter((id) => usable.includes(id));
  const unknown = usable.filter((id) => !known.includes(id)).sort(newestFirst);
  const newestKnown = agentOrder.toSorted(byVersion)[0] ?? '';
  const newer = unknown.filter((id) => byVersion(id, newestKnown) < 0);
  return {
    models: [...newer, ...known, ...unknown.slice(newer.length)],
    featuredModels: newer.length + known.length,
  };
}

/** The first of the wanted efforts that is offered, else the usual one, else whatever is. */
export const chooseEffort = (offered: string[], ...wanted: (string | null)[]) =>
  [...wanted, DEFAULT_EFFORT].find((effort) => effort !== null && offered.includes(effort)) ??
  offered[0] ??
  DEFAULT_EFFORT;

function effortOptionsOf(models: AgentModel[]): Record<string, string[]> {
  const options = models.map(({ id, supportedReasoningEfforts: efforts = [] }) => ({ id, efforts }));
  return Object.fromEntries(
    options
      .filter(({ efforts }) => efforts.length > 0)
      .map(({ id, efforts }) => [id, efforts.map((effort) => effort.reasoningEffort)]),
  );
}

/** The service's list, or the last one that the same address gave. */
async function serviceModels(base: string): Promise<string[]> {
  const models = await native.assistantListModels().catch(() => []);
  if (models.length > 0) {
    writeStoredJson(STORAGE.models, { base, models });
    return models;
  }
  const cached = asRecord(readStoredJson(STORAGE.models));
  return cached.base === base ? asStrings(cached.models) : [];
}

/** What createModels uses of the store. */
type ModelsCore = Pick<Core, 'get' | 'patch' | 'request' | 'setModel'>;

export function createModels(core: ModelsCore): ModelInternals {
  const baseUrl = () => core.get().status?.base_url ?? '';
  return {
    async loadModels() {
      const base = baseUrl();
      const [service, agent] = await Promise.all([
        serviceModels(base),
        core.request('model/list', {}).then(
          ({ data }) => data,
          () => [],
        ),
      ]);
      if (base !== baseUrl()) return;
      const agentIds = agent.map(({ id }) => id);
      const list = orderModels(service.length > 0 ? service : agentIds, agentIds);
      core.patch({ ...list, effortOptions: effortOptionsOf(agent) });
      const { model } = core.get();
      core.setModel(list.models.includes(model) ? model : (list.models[0] ?? model));
    },
  };
}
