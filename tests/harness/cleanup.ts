// Undoing, in reverse order, what a test, a benchmark or a run has set up.

type Cleanup = () => unknown;

const cleanups: Cleanup[] = [];

export function onCleanup(cleanup: Cleanup) {
  cleanups.push(cleanup);
}

/** Has `resource.close()` called at the clean-up: `const server = closing(await startServer())`. */
export function closing<Resource extends { close(): unknown }>(resource: Resource): Resource {
  onCleanup(() => resource.close());
  return resource;
}

/** Answers a function that runs every clean-up added from now on, and then throws the first failure. */
export function cleanupScope(): () => Promise<void> {
  const start = cleanups.length;
  return async () => {
    const failures: unknown[] = [];
    for (const cleanup of cleanups.splice(start).reverse()) {
      try {
        await cleanup();
      } catch (error) {
        failures.push(error);
      }
    }
    if (failures.length > 0) throw failures[0];
  };
}
