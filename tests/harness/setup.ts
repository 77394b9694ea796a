// Ties the clean-ups to the life of each end-to-end test, and keeps the traces of one that fails.
import { basename, join } from 'node:path';
import { afterAll, beforeEach } from 'vitest';
import { launched } from './app.ts';
import { cleanupScope } from './cleanup.ts';
import { projectRoot } from './system.ts';

afterAll(cleanupScope());

beforeEach(({ task }) => {
  const cleanUp = cleanupScope();
  return async () => {
    if (task.result?.state === 'fail') {
      const folder = join(
        projectRoot,
        'build/failures',
        basename(task.file.name),
        task.name.replace(/\W+/g, '-'),
      );
      for (const app of launched) await app.saveTraces(join(folder, String(app.pid)));
      console.error(`Logs and screenshots are in ${folder}`);
    }
    await cleanUp();
  };
});
