// The proxy connection, its privileged service, and the two checks of the network.
import type { NodeDelay, RoutingMode, ServiceStatus } from './app';
import { invoke } from './shell';

export interface ReachItem {
  id: string;
  ok: boolean;
  ms: number | null;
  error: string | null;
}

export interface ReachReport {
  via: 'line' | 'direct';
  /** Unix seconds. */
  at: number;
  items: ReachItem[];
}

export type HealthLevel = 'ok' | 'warn' | 'fail';

export interface HealthItem {
  group: string;
  label: string;
  level: HealthLevel;
  detail: string;
  hint: string;
  /** The library's or the system's own text behind `detail`; may be empty. */
  cause: string;
}

export interface RouteCheck {
  host: string;
  expect: string;
  actual: string;
  rule: string;
  ok: boolean;
}

export interface HealthReport {
  overall: HealthLevel;
  summary: string;
  items: HealthItem[];
  nodes: NodeDelay[];
  routes: RouteCheck[];
  duration_ms: number;
}

export const networkCommands = {
  connect: () => invoke('connect'),
  disconnect: () => invoke('disconnect'),
  /** False when the core did not answer in time: whether it took the mode shows in a later status. */
  setMode: (mode: RoutingMode): Promise<boolean> => invoke('set_mode', { mode }),
  /** False when the core did not answer in time: whether it took the line shows in a later status. */
  selectNode: (name: string): Promise<boolean> => invoke('select_node', { name }),
  testLatency: (): Promise<Record<string, number>> => invoke('test_latency'),
  installService: (): Promise<ServiceStatus> => invoke('install_service'),
  uninstallService: () => invoke('uninstall_service'),
  probeReach: (): Promise<ReachReport> => invoke('probe_reach'),
  runDiagnostics: (): Promise<HealthReport> => invoke('run_diagnostics'),
};
