// The agent process, the assistant's settings and engine, attachments, dialogs and scheduled tasks.
import type { DownloadProgress } from './account';
import type { AssistantConfig, AppRef, ComputerConfig } from './app';
import { event, invoke } from './shell';

export interface AssistantStatus {
  running: boolean;
  binary_version: string | null;
  binary_error: string | null;
  node_path: string | null;
  mcp_playwright: boolean;
  mcp_computer_use: boolean;
  mcp_imagegen: boolean;
  computer: ComputerConfig;
  instructions: string;
  codex_home: string;
  default_cwd: string;
  base_url: string;
  model: string;
  cwd: string;
  has_key: boolean;
  managed: boolean;
  managed_available: boolean;
  projects: string[];
}

/** What the user may change; the native side decides `managed` and `opt_out` itself. */
export type AssistantConfigChange = Omit<AssistantConfig, 'managed' | 'opt_out'>;

export interface EngineFile {
  name: string;
  url: string;
  sha256: string;
  size: number;
  compression: string | null;
  download_sha256: string | null;
  download_size: number | null;
}

export interface EngineStatus {
  installed: boolean;
  complete: boolean;
  platform: string;
  available: { platform: string; version: string; files: EngineFile[] } | null;
  /** Why there is no manifest, in words; the system's own text is `cause`. */
  error: string | null;
  cause: string;
  download_bytes: number;
  /** File names, such as "node.exe". */
  missing: string[];
}

export interface PathEntry {
  path: string;
  kind: 'folder' | 'file' | 'image' | 'denied' | 'missing';
  size: number;
}

/** Written by a tool server, so any member may be absent. */
export interface LiveFramePayload {
  type?: 'frame' | 'qr' | 'qr-done';
  thread?: string;
  item?: string | null;
  kind?: 'browser' | 'desktop';
  path?: string | null;
  url?: string | null;
  title?: string | null;
  closed?: boolean;
  ask?: string;
  message?: string | null;
}

export type PrivacyPane = 'screen' | 'accessibility' | 'automation' | 'input';

export interface WakeAnswer {
  ok: boolean;
  how: string;
  reason: string | null;
}

export const assistantCommands = {
  assistantStart: () => invoke('assistant_start'),
  assistantSend: (line: string) => invoke('assistant_send', { line }),
  assistantStop: () => invoke('assistant_stop'),
  assistantRestart: () => invoke('assistant_restart'),

  assistantStatus: (): Promise<AssistantStatus> => invoke('assistant_status'),
  /** Answers true when the running agent must restart for the change. */
  assistantSetConfig: (config: AssistantConfigChange): Promise<boolean> =>
    invoke('assistant_set_config', { config }),
  assistantUseManaged: () => invoke('assistant_use_managed'),
  assistantSetComputer: (config: ComputerConfig): Promise<AssistantStatus> =>
    invoke('assistant_set_computer', { config }),
  assistantListApps: (): Promise<AppRef[]> => invoke('assistant_list_apps'),
  /** The tool server's own report, unchecked. */
  assistantCheckComputerUse: (): Promise<unknown> => invoke('assistant_check_computer_use'),
  assistantOpenPrivacy: (pane: PrivacyPane) => invoke('assistant_open_privacy', { pane }),

  assistantEngineStatus: (): Promise<EngineStatus> => invoke('assistant_engine_status'),
  assistantEngineInstall: () => invoke('assistant_engine_install'),

  assistantTitle: (text: string): Promise<string> => invoke('assistant_title', { text }),
  assistantListModels: (): Promise<string[]> => invoke('assistant_list_models'),

  assistantPathKinds: (paths: string[]): Promise<PathEntry[]> => invoke('assistant_path_kinds', { paths }),
  assistantSaveImage: (data: string, ext: string): Promise<string> =>
    invoke('assistant_save_image', { data, ext }),
  assistantSaveFile: (data: string, name: string): Promise<string> =>
    invoke('assistant_save_file', { data, name }),
  assistantPickFolder: (start: string | null): Promise<string | null> =>
    invoke('assistant_pick_folder', { start }),
  assistantPickImages: (start: string | null): Promise<string[]> =>
    invoke('assistant_pick_images', { start }),
  assistantExportImage: (path: string): Promise<string> => invoke('assistant_export_image', { path }),
  assistantSaveDownload: (data: string, name: string): Promise<string> =>
    invoke('assistant_save_download', { data, name }),

  assistantKeepAwake: (on: boolean) => invoke('assistant_keep_awake', { on }),
  assistantNotify: (title: string, body: string) => invoke('assistant_notify', { title, body }),

  /** The task file as stored, unchecked, with a `warning` when a broken one was moved aside. */
  assistantTasksLoad: (): Promise<Record<string, unknown>> => invoke('assistant_tasks_load'),
  assistantTasksSave: (data: object) => invoke('assistant_tasks_save', { data }),
  assistantTasksActive: (on: boolean) => invoke('assistant_tasks_active', { on }),
  /** `at` is in Unix seconds; null cancels. */
  assistantWakeAt: (at: number | null): Promise<WakeAnswer> => invoke('assistant_wake_at', { at }),
  assistantWakeInstall: () => invoke('assistant_wake_install'),
};

export const assistantEvents = {
  /** One line of the agent's output. */
  assistantMessage: event<string>('assistant://message'),
  assistantExit: event<number | null>('assistant://exit'),
  /** The agent could not store a conversation, in its own words. */
  assistantUnsaved: event<string>('assistant://unsaved'),
  assistantConfig: event('assistant://config'),
  assistantTick: event('assistant://tick'),
  assistantEngineProgress: event<DownloadProgress>('assistant://engine-progress'),
  assistantLiveFrame: event<LiveFramePayload>('assistant-live-frame'),
};
