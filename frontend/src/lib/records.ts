// Copies of plain objects, for immutable state.

export function without<Value>(record: Record<string, Value>, key: string): Record<string, Value> {
  const { [key]: _removed, ...rest } = record;
  return rest;
}

export const mapValues = <From, To>(record: Record<string, From>, change: (value: From) => To) =>
  Object.fromEntries(Object.entries(record).map(([key, value]) => [key, change(value)]));

export const filterValues = <Value>(record: Record<string, Value>, keep: (value: Value) => boolean) =>
  Object.fromEntries(Object.entries(record).filter(([, value]) => keep(value)));

export const pick = <Source, Key extends keyof Source>(source: Source, keys: readonly Key[]) =>
  Object.fromEntries(keys.map((key) => [key, source[key]])) as Pick<Source, Key>;
