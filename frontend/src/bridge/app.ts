// The status snapshot, the settings and the small commands of the application itself.
import { event, invoke } from './shell';

export type ConnectionPhase = 'idle' | 'connecting' | 'connected' | 'disconnecting' | 'error';
export type RoutingMode = 'rule' | 'global';

export interface ProfileMeta {
  name: string;
  user_id: string;
  expires_at: string | null;
  last_sync: number | null;
  update_interval: number;
  endpoints: string[];
  node_count: number;
  blocked_reason: string | null;
  latest_version: string | null;
  min_version: string | null;
  download_url: string | null;
}

export interface NodeDelay {
  name: string;
  delay: number | null;
}

export interface ServiceStatus {
  installed: boolean;
  running: boolean;
  version: string | null;
  core_running: boolean;
  needs_update: boolean;
}

export interface UpdateStatus {
  available: boolean;
  version: string | null;
  notes: string | null;
  date: string | null;
  installing: boolean;
  stage: string | null;
  downloaded: number;
  total: number | null;
  error: string | null;
}

export interface StatusSnapshot {
  phase: ConnectionPhase;
  error: string | null;
  /** What stands behind `error` in its own words, such as the core's last lines. */
  error_cause: string | null;
  /** The mode in use, and one asked for that the core has not answered yet. */
  mode: RoutingMode;
  mode_pending: RoutingMode | null;
  has_profile: boolean;
  profile: ProfileMeta | null;
  /** The node in use, and one asked for that the core has not answered yet. */
  node: string | null;
  node_pending: string | null;
  auto_now: string | null;
  nodes: NodeDelay[];
  up_speed: number;
  down_speed: number;
  up_total: number;
  down_total: number;
  /** While connected: the core's control API has stopped answering, so no traffic flows. */
  core_silent: boolean;
  mixed_port: number;
  sysproxy: boolean;
  core_version: string | null;
  app_version: string;
  syncing: boolean;
  tun: boolean;
  tun_active: boolean;
  service: ServiceStatus;
  update: UpdateStatus;
  outdated: boolean;
}

export interface AssistantConfig {
  base_url: string;
  /** Always empty when read; sending it back empty keeps the stored key. */
  api_key: string;
  model: string;
  cwd: string;
  projects: string[];
  managed: boolean;
  opt_out: boolean;
}

export interface AppRef {
  id: string;
  name: string;
}

export interface ComputerConfig {
  enabled: boolean;
  full_tools: boolean;
  pointer: boolean;
  real_browser: boolean;
  allowed_apps: AppRef[];
  blocked_apps: AppRef[];
  confirm_destructive: boolean;
}

export interface Settings {
  autostart: boolean;
  auto_connect: boolean;
  mode: RoutingMode;
  mixed_port: number;
  tun: boolean;
  assistant: AssistantConfig;
  computer: ComputerConfig;
}

export const appCommands = {
  getStatus: (): Promise<StatusSnapshot> => invoke('get_status'),
  getSettings: (): Promise<Settings> => invoke('get_settings'),
  setSettings: (settings: Settings) => invoke('set_settings', { settings }),
  getLogs: (): Promise<string[]> => invoke('get_logs'),
  /** What the program found at start and tells once, such as a broken settings file. */
  takeNotices: (): Promise<string[]> => invoke('take_notices'),
  openUrl: (url: string) => invoke('open_url', { url }),
  revealLogs: () => invoke('reveal_logs'),
  sessionShowMain: () => invoke('session_show_main'),
};

export const appEvents = {
  /** The full paths of files dropped on this window. */
  fileDrop: event<string[]>('shell://file-drop'),
};
