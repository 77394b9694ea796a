export interface SingleFlight<Result> {
  (): Promise<Result>;
  /** Settles once the run under way, if any, has ended: for a caller who needs a fresh one. */
  idle(): Promise<unknown>;
}

/** Wraps `run` so that a call made while it is still running joins that run. */
export function singleFlight<Result>(run: () => Promise<Result>): SingleFlight<Result> {
  let running: Promise<Result> | null = null;
  const join = () => (running ??= run().finally(() => (running = null)));
  return Object.assign(join, { idle: () => Promise.allSettled([running]) });
}
