// What a benchmark file offers: `export const rows: Row[]` in a file named *.bench.ts beside this one.

export interface Measurement {
  ours: number;
  baseline: number;
}

export interface Row {
  name: string;
  unit: string;
  /** The highest ratio of ours to the baseline that passes. */
  limit: number;
  /** What it registers with `onCleanup` is undone before the next row. */
  measure(): Promise<Measurement>;
}

export function median(values: number[]): number {
  return values.toSorted((a, b) => a - b)[values.length >> 1]!;
}

/** Measures the two sides in turn, so that a change in the machine's load falls on both. */
export async function medianOfTurns(
  rounds: number,
  sides: Record<keyof Measurement, () => Promise<number>>,
): Promise<Measurement> {
  const ours: number[] = [];
  const baseline: number[] = [];
  for (let round = 0; round < rounds; round++) {
    baseline.push(await sides.baseline());
    ours.push(await sides.ours());
  }
  return { ours: median(ours), baseline: median(baseline) };
}

export async function millisecondsOf(action: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await action();
  return performance.now() - start;
}
