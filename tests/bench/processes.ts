// What a program and its web view's processes use, read from /proc.
import { closeSync, openSync, readdirSync, readFileSync, readSync } from 'node:fs';

const MS_PER_TICK = 10;
const PAGE_BYTES = 4096;
const PRESENT = 1n << 63n;
const FRAME = (1n << 55n) - 1n;

const read = (pid: number, file: string) => readFileSync(`/proc/${pid}/${file}`, 'utf8');

/** The program and its web-view processes, without other children such as the core or the agent. */
export function windowProcesses(pid: number): number[] {
  const children = readdirSync(`/proc/${pid}/task`).flatMap((thread) =>
    read(pid, `task/${thread}/children`).split(' ').filter(Boolean).map(Number),
  );
  return [pid, ...children.filter((child) => read(child, 'comm').startsWith('WebKit'))];
}

function total(pids: number[], figure: (pid: number) => number): number {
  return pids.reduce((sum, pid) => sum + figure(pid), 0);
}

interface Mapping {
  start: bigint;
  end: bigint;
  /** Device, inode and offset: the same file's pages in another process have the same key. */
  file: string | null;
  fields: Record<string, number>;
}

function mappings(pid: number): Mapping[] {
  const found: Mapping[] = [];
  for (const line of read(pid, 'smaps').split('\n')) {
    const head = /^([0-9a-f]+)-([0-9a-f]+) \S+ ([0-9a-f]+) (\S+) (\d+)/.exec(line);
    if (head) {
      const [, start, end, offset, device, inode] = head;
      const file = inode === '0' ? null : `${device} ${inode} ${offset}`;
      found.push({ start: BigInt(`0x${start}`), end: BigInt(`0x${end}`), file, fields: {} });
      continue;
    }
    const field = /^(\w+):\s+(\d+) kB/.exec(line);
    if (field) found.at(-1)!.fields[field[1]!] = Number(field[2]);
  }
  return found.filter(({ fields }) => fields.Rss! > 0);
}

/** The page frames of the mapping's resident pages; a frame reads 0 to a reader without the right. */
function frames(pid: number, { start, end }: Mapping): bigint[] {
  const pages = Number((end - start) / BigInt(PAGE_BYTES));
  const entries = new BigUint64Array(pages);
  const pagemap = openSync(`/proc/${pid}/pagemap`, 'r');
  try {
    readSync(pagemap, entries, 0, entries.byteLength, Number((start / BigInt(PAGE_BYTES)) * 8n));
  } finally {
    closeSync(pagemap);
  }
  return [...entries].filter((entry) => entry & PRESENT).map((entry) => entry & FRAME);
}

/**
 * The memory the processes hold together, each page counted once however many of them map it, and
 * whole however many other programs map it too. A proportional share would make the same page count
 * less whenever another program (another web view, say) maps the same library, and so move with
 * what else runs on the machine.
 */
export function residentMegabytes(pids: number[]): number {
  const all = pids.flatMap((pid) => mappings(pid).map((mapping) => ({ pid, mapping })));
  const resident = new Set<bigint>();
  for (const { pid, mapping } of all) for (const frame of frames(pid, mapping)) resident.add(frame);
  if (!resident.has(0n)) return (resident.size * PAGE_BYTES) / 2 ** 20;
  // Without the right to see frames, the pages a file mapping shares count once, by its largest share.
  let kilobytes = 0;
  const shared = new Map<string, number>();
  for (const { pid, mapping } of all) {
    const { Private_Clean = 0, Private_Dirty = 0, Shared_Clean = 0, Shared_Dirty = 0 } = mapping.fields;
    kilobytes += Private_Clean + Private_Dirty;
    const key = mapping.file ?? `${pid} ${mapping.start}`;
    shared.set(key, Math.max(shared.get(key) ?? 0, Shared_Clean + Shared_Dirty));
  }
  for (const size of shared.values()) kilobytes += size;
  return kilobytes / 1024;
}

/** User and system time so far. */
export function cpuMilliseconds(pids: number[]): number {
  return total(pids, (pid) => {
    const [user, system] = read(pid, 'stat').split(') ').at(-1)!.split(' ').slice(11, 13);
    return (Number(user) + Number(system)) * MS_PER_TICK;
  });
}
