// What a program and its web view's processes use, read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

const MS_PER_TICK = 10;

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

/** Proportional set size: a shared page counts by its share. */
export function pssMegabytes(pids: number[]): number {
  return total(pids, (pid) => Number(/^Pss:\s+(\d+)/m.exec(read(pid, 'smaps_rollup'))![1])) / 1024;
}

/** User and system time so far. */
export function cpuMilliseconds(pids: number[]): number {
  return total(pids, (pid) => {
    const [user, system] = read(pid, 'stat').split(') ').at(-1)!.split(' ').slice(11, 13);
    return (Number(user) + Number(system)) * MS_PER_TICK;
  });
}
