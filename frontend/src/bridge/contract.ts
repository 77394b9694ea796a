// The contract between the page and the native side: each command's name, the keys of its argument
// object and whether it runs on the UI thread (`sync`, for what never waits) or on a worker (`async`),
// and each event's name with who sends it. This file is the one source of those names. The typed table
// beside it is held to it by the compiler, the unit tests' fake shell refuses what it lacks, and the lint
// stage holds desktop/commands/commands.cpp and the native event names to it (scripts/lib/contract.ts).

export type CommandKind = 'sync' | 'async';

export interface CommandSpec {
  kind: CommandKind;
  /** In the order in which the native function takes them. */
  keys: readonly string[];
}

export const commands = {
  // general
  get_status: { kind: 'sync', keys: [] },
  get_settings: { kind: 'sync', keys: [] },
  set_settings: { kind: 'async', keys: ['settings'] },
  get_logs: { kind: 'sync', keys: [] },
  take_notices: { kind: 'sync', keys: [] },
  open_url: { kind: 'async', keys: ['url'] },
  reveal_logs: { kind: 'async', keys: [] },

  // sessions
  session_show_main: { kind: 'sync', keys: [] },
  session_open: { kind: 'async', keys: ['threadId'] },
  session_identity: { kind: 'async', keys: ['title', 'png'] },
  session_pin: { kind: 'async', keys: ['threadId', 'name', 'png'] },

  // account
  import_code: { kind: 'async', keys: ['code'] },
  sync_now: { kind: 'async', keys: [] },
  logout: { kind: 'async', keys: [] },
  email_login_start: { kind: 'async', keys: ['email'] },
  email_login_verify: { kind: 'async', keys: ['email', 'code', 'invite', 'inviteSource'] },
  account_email_start: { kind: 'async', keys: ['email'] },
  account_email_verify: { kind: 'async', keys: ['email', 'code'] },
  get_account: { kind: 'async', keys: [] },
  invite_check: { kind: 'async', keys: ['code'] },
  invite_info: { kind: 'async', keys: [] },
  invite_bind: { kind: 'async', keys: ['code', 'source'] },
  check_update: { kind: 'async', keys: [] },
  install_update: { kind: 'async', keys: [] },

  // proxy
  connect: { kind: 'async', keys: [] },
  disconnect: { kind: 'async', keys: [] },
  set_mode: { kind: 'async', keys: ['mode'] },
  select_node: { kind: 'async', keys: ['name'] },
  test_latency: { kind: 'async', keys: [] },
  install_service: { kind: 'async', keys: [] },
  uninstall_service: { kind: 'async', keys: [] },
  run_diagnostics: { kind: 'async', keys: [] },
  probe_reach: { kind: 'async', keys: [] },

  // assistant
  assistant_start: { kind: 'async', keys: [] },
  assistant_stop: { kind: 'async', keys: [] },
  assistant_send: { kind: 'async', keys: ['line'] },
  assistant_restart: { kind: 'sync', keys: [] },

  assistant_status: { kind: 'async', keys: [] },
  assistant_set_config: { kind: 'async', keys: ['config'] },
  assistant_use_managed: { kind: 'async', keys: [] },
  assistant_set_computer: { kind: 'async', keys: ['config'] },
  assistant_list_apps: { kind: 'async', keys: [] },
  assistant_check_computer_use: { kind: 'async', keys: [] },
  assistant_engine_status: { kind: 'async', keys: [] },
  assistant_engine_install: { kind: 'async', keys: [] },

  assistant_title: { kind: 'async', keys: ['text'] },
  assistant_pricing: { kind: 'async', keys: [] },
  assistant_list_models: { kind: 'async', keys: [] },

  assistant_path_kinds: { kind: 'async', keys: ['paths'] },
  assistant_save_file: { kind: 'async', keys: ['data', 'name'] },
  assistant_save_image: { kind: 'async', keys: ['data', 'ext'] },
  assistant_save_download: { kind: 'async', keys: ['data', 'name'] },
  assistant_export_image: { kind: 'async', keys: ['path'] },
  assistant_pick_folder: { kind: 'async', keys: ['start'] },
  assistant_pick_images: { kind: 'async', keys: ['start'] },

  assistant_keep_awake: { kind: 'sync', keys: ['on'] },
  assistant_notify: { kind: 'sync', keys: ['title', 'body'] },
  assistant_window: { kind: 'sync', keys: ['large'] },
  assistant_open_privacy: { kind: 'sync', keys: ['pane'] },

  // scheduled tasks
  assistant_tasks_load: { kind: 'async', keys: [] },
  assistant_tasks_save: { kind: 'async', keys: ['data'] },
  assistant_tasks_active: { kind: 'sync', keys: ['on'] },
  assistant_wake_at: { kind: 'async', keys: ['at'] },
  assistant_wake_install: { kind: 'async', keys: [] },

  // skills
  assistant_skill_list: { kind: 'async', keys: [] },
  assistant_skill_usage: { kind: 'async', keys: ['slugs'] },
  assistant_skill_read_md: { kind: 'async', keys: ['slug'] },
  assistant_skill_rename: { kind: 'async', keys: ['slug', 'name'] },
  assistant_skill_delete: { kind: 'async', keys: ['slug'] },

  assistant_skill_distill: { kind: 'async', keys: ['prompt', 'model', 'threadId', 'update'] },
  assistant_skill_recast: { kind: 'async', keys: ['slug', 'prompt', 'model'] },
  assistant_skill_avatar: { kind: 'async', keys: ['slug'] },

  assistant_experts_sync: { kind: 'async', keys: [] },
  assistant_skill_share: { kind: 'async', keys: ['slug'] },
  assistant_skill_refresh_shared: { kind: 'async', keys: ['slug'] },
  assistant_skill_share_code: { kind: 'async', keys: ['slug'] },
  assistant_skill_code_revoke: { kind: 'async', keys: ['code', 'slug'] },
  assistant_skill_code_lookup: { kind: 'async', keys: ['code'] },
  assistant_skill_import: { kind: 'async', keys: ['code', 'shown'] },

  // files
  assistant_file_info: { kind: 'async', keys: ['paths'] },
  assistant_read_image: { kind: 'async', keys: ['path'] },
  assistant_read_pdf: { kind: 'async', keys: ['path'] },
  assistant_thumbnail: { kind: 'async', keys: ['path'] },
  assistant_open_path: { kind: 'async', keys: ['path', 'reveal'] },
  assistant_search_content: { kind: 'async', keys: ['query', 'limit'] },

  artifact_snapshot: { kind: 'async', keys: ['paths', 'label'] },
  artifact_versions: { kind: 'async', keys: ['paths'] },
  artifact_open_version: { kind: 'async', keys: ['path', 'id'] },
  artifact_version_path: { kind: 'async', keys: ['path', 'id'] },
  artifact_restore: { kind: 'async', keys: ['path', 'id'] },

  site_prepare: { kind: 'async', keys: ['target'] },
  site_publish: { kind: 'async', keys: ['thread', 'target', 'public', 'title', 'files'] },
  site_list: { kind: 'async', keys: [] },
  site_data: { kind: 'async', keys: ['id', 'set', 'limit', 'before'] },
  site_delete: { kind: 'async', keys: ['id'] },

  // voice
  voice_status: { kind: 'async', keys: [] },
  voice_install: { kind: 'async', keys: [] },
  voice_remove: { kind: 'async', keys: [] },
  voice_start: { kind: 'async', keys: [] },
  voice_stop: { kind: 'async', keys: [] },
  voice_cancel: { kind: 'async', keys: [] },

  // remote
  remote_status: { kind: 'sync', keys: [] },
  remote_set_enabled: { kind: 'sync', keys: ['on'] },
  remote_set_keep_awake: { kind: 'sync', keys: ['on'] },
  remote_set_name: { kind: 'sync', keys: ['name'] },
  remote_pair_begin: { kind: 'sync', keys: [] },
  remote_pair_cancel: { kind: 'sync', keys: [] },
  remote_pair_decide: { kind: 'sync', keys: ['phone', 'allow'] },
  remote_revoke: { kind: 'sync', keys: ['phone'] },
  remote_send: { kind: 'async', keys: ['phone', 'msg'] },
  remote_read_file: { kind: 'async', keys: ['path', 'offset', 'len'] },
} as const satisfies Record<string, CommandSpec>;

/** `native` events are sent by the native side; `page` events go from one window's page to another's. */
export type EventSender = 'native' | 'page';

export const events = {
  'shell://file-drop': 'native',

  'assistant://message': 'native',
  'assistant://exit': 'native',
  'assistant://unsaved': 'native',
  'assistant://tick': 'native',
  'assistant://config': 'native',
  'assistant://engine-progress': 'native',
  'assistant-live-frame': 'native',
  'assistant-distill-progress': 'native',

  'site://progress': 'native',

  'voice://text': 'native',
  'voice://level': 'native',
  'voice://ended': 'native',
  'voice://mic-error': 'native',
  'voice://progress': 'native',

  'remote://status': 'native',
  'remote://session': 'native',
  'remote://message': 'native',
  'remote://tick': 'native',
  'remote://pair-request': 'native',

  'session://closed': 'native',
  'session://hello': 'page',
  'session://state': 'page',
  'session://call': 'page',
  'session://reply': 'page',
  'session://watch': 'page',
  'session://host-ready': 'page',
} as const satisfies Record<string, EventSender>;

export type CommandName = keyof typeof commands;
export type EventName = keyof typeof events;
/** The keys of a command's argument object. */
export type CommandKey<Name extends CommandName> = (typeof commands)[Name]['keys'][number];
