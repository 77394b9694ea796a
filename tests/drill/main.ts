// Runs one of the parts of scripts/drill that drive the real program.
import { cleanupScope } from '../harness/cleanup.ts';
import { agentRounds, connectRounds, tunRounds } from './leftovers.ts';
import { fullDisk, kills } from './saving.ts';
import { strangers } from './strangers.ts';

/** Each drill answers a line on what it did. */
const PARTS: Record<string, (() => Promise<string>)[]> = {
  kills: [kills],
  'full-disk': [fullDisk],
  leftovers: [connectRounds, tunRounds, agentRounds],
  strangers: [strangers],
};

for (const drill of PARTS[process.argv[2]!]!) {
  const start = Date.now();
  const cleanUp = cleanupScope();
  const summary = await drill().finally(cleanUp);
  console.log(`${summary}; ${Math.round((Date.now() - start) / 1000)} s`);
}
process.exit();
