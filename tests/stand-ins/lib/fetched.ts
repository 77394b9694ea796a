import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

/** The folder that a function of the scripts prints. They fetch its files when those are not in their cache. */
export function fetchedFolder(...call: string[]): string {
  const common = join(import.meta.dirname, '../../../scripts/lib/common.sh');
  return execFileSync('bash', ['-c', 'source "$0" && "$@"', common, ...call], { encoding: 'utf8' }).trim();
}
