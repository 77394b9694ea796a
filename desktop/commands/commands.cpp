/*
 * Fills the table that ties each command name the front end can call to the function that answers
 * it. A row holds the name, the function and the keys under which the page sends its arguments.
 * The keys line up with the function's last parameters: "artifact_open_version" lists path and id,
 * while the store, SystemUi and Caller that come before them are supplied on this side. The choice
 * between sync() and async() settles whether a body may hold up the windows or goes to a worker,
 * so a body that can wait belongs in async(). register_commands() is the only entrance and calls
 * one helper per subsystem.
 */
#include "desktop/commands/commands.h"

#include "desktop/account/email.h"
#include "desktop/account/invites.h"
#include "desktop/account/update.h"
#include "desktop/assistant/attachments.h"
#include "desktop/assistant/computer_check.h"
#include "desktop/assistant/configure.h"
#include "desktop/assistant/desktop_commands.h"
#include "desktop/assistant/engine.h"
#include "desktop/assistant/model_service.h"
#include "desktop/assistant/save_download.h"
#include "desktop/assistant/task_file.h"
#include "desktop/assistant/wake.h"
#include "desktop/commands/general.h"
#include "desktop/commands/status_snapshot.h"
#include "desktop/files/artifacts.h"
#include "desktop/files/facts.h"
#include "desktop/files/open_path.h"
#include "desktop/files/preview.h"
#include "desktop/files/publish.h"
#include "desktop/files/search.h"
#include "desktop/files/site_folder.h"
#include "desktop/files/sites.h"
#include "desktop/proxy/connection.h"
#include "desktop/proxy/diagnose.h"
#include "desktop/proxy/reach.h"
#include "desktop/proxy/service_setup.h"
#include "desktop/remote/outbox.h"
#include "desktop/remote/pairing.h"
#include "desktop/remote/read_file.h"
#include "desktop/remote/remote.h"
#include "desktop/remote/remote_settings.h"
#include "desktop/remote/remote_status.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/pins.h"
#include "desktop/shell/session_windows.h"
#include "desktop/shell/settings_commands.h"
#include "desktop/skills/avatar.h"
#include "desktop/skills/distill.h"
#include "desktop/skills/import.h"
#include "desktop/skills/library.h"
#include "desktop/skills/recast.h"
#include "desktop/skills/sharing.h"
#include "desktop/skills/skilluse.h"
#include "desktop/skills/sync.h"
#include "desktop/voice/voice_files.h"
#include "desktop/voice/voice_status.h"

namespace zelvik::commands {
namespace {

// Each line's name, keys and kind are also those of frontend/src/bridge/contract.ts, to which the lint
// stage holds this table.

using webshell::CommandTable;

// get_status copies state held in memory, and take_notices swaps a list under a lock, so both can
// answer without a worker.
void add_general(CommandTable& table) {
  table.sync("get_status", &get_status);
  table.sync("get_settings", &shell::get_settings);
  table.async("set_settings", &shell::set_settings, "settings");
  table.sync("get_logs", &get_logs);
  table.sync("take_notices", &take_notices);
  table.async("open_url", &open_url, "url");
  table.async("reveal_logs", &reveal_logs);
}

// The using-directive stays inside the function, as in the helpers below, so that names from shell
// do not meet those of account, proxy or another subsystem in this file.
void add_sessions(CommandTable& table) {
  using namespace shell;
  table.sync("session_show_main", &show_main_window);
  table.async("session_open", &SessionWindows::open_session_window, "threadId").with_causes();
  table.async("session_identity", &SessionWindows::session_identity, "title", "png").with_causes();
  table.async("session_pin", &Pins::pin_session, "threadId", "name", "png").with_causes();
}

// Both email flows take two steps. The start command gets the address, and the verify command gets
// the same address again together with the code, so the page has to keep the address between the
// two calls.
void add_account(CommandTable& table) {
  using namespace account;
  // Only this row brings a code from the page; "sync_now" names a different function, which gets
  // no argument from the page.
  table.async("import_code", &ProfileSync::sync_profile, "code");
  table.async("sync_now", &ProfileSync::refresh_profile);
  table.async("logout", &ProfileSync::logout);
  table.async("email_login_start", &email_login_start, "email");
  // Keys are bound by position, because C++ keeps no parameter names to match them with. Swapping
  // two keys whose parameters have the same type would still compile and would hand each value to
  // the wrong parameter.
  table.async("email_login_verify", &email_login_verify, "email", "code", "invite", "inviteSource");
  table.async("account_email_start", &account_email_start, "email");
  table.async("account_email_verify", &account_email_verify, "email", "code");
  table.async("get_account", &get_account);
  table.async("invite_check", &invite_check, "code");
  table.async("invite_info", &invite_info);
  table.async("invite_bind", &invite_bind, "code", "source");
  table.async("check_update", &Updater::check_update);
  table.async("install_update", &Updater::install_update);
}

// Apart from the mode and the node's name, these commands take nothing from the page. What came of
// them can be read from the get_status snapshot, which carries the phase, the error and the node.
void add_proxy(CommandTable& table) {
  using namespace proxy;
  table.async("connect", &Connection::start_connection);
  table.async("disconnect", &Connection::stop_connection);
  // A change of mode or node may still be under way when the page next looks, which is why the
  // snapshot has mode_pending and node_pending beside mode and node.
  table.async("set_mode", &Connection::apply_mode, "mode");
  table.async("select_node", &Connection::select_node, "name");
  table.async("test_latency", &Connection::test_latency);
  table.async("install_service", &install_service);
  table.async("uninstall_service", &uninstall_service);
  table.async("run_diagnostics", &run_diagnostics);
  table.async("probe_reach", &probe_reach);
}

// Whatever may wait for the agent or the disk runs on a worker.
void add_assistant(CommandTable& table) {
  using namespace assistant;
  table.async("assistant_start", &AssistantState::start);
  table.async("assistant_stop", &AssistantState::stop_assistant);
  // Calls handed to workers could otherwise overtake one another. in_order() marks the rows where
  // that would do harm: two lines sent in quick succession have to arrive as they were sent.
  table.async("assistant_send", &AssistantState::send, "line").in_order();
  // Despite its prefix, this row goes to SystemUi and not to AssistantState, unlike start, stop
  // and send above it.
  table.sync("assistant_restart", &webshell::SystemUi::restart);

  table.async("assistant_status", &assistant_status);
  // Order matters for a setting that is written whole: if two quick changes were swapped, the
  // older config would be the one that stays.
  table.async("assistant_set_config", &assistant_set_config, "config").in_order();
  table.async("assistant_use_managed", &assistant_use_managed);
  table.async("assistant_set_computer", &assistant_set_computer, "config").in_order();
  table.async("assistant_list_apps", &assistant_list_apps);
  table.async("assistant_check_computer_use", &assistant_check_computer_use);
  table.async("assistant_engine_status", &assistant_engine_status);
  table.async("assistant_engine_install", &assistant_engine_install);

  table.async("assistant_title", &assistant_title, "text");
  table.async("assistant_pricing", &assistant_pricing);
  table.async("assistant_list_models", &assistant_list_models);

  table.async("assistant_path_kinds", &path_kinds, "paths");
  table.async("assistant_save_file", &save_attachment, "data", "name");
  table.async("assistant_save_image", &save_image, "data", "ext");
  table.async("assistant_save_download", &save_download, "data", "name").in_order();
  table.async("assistant_export_image", &export_image, "path").in_order();
  table.async("assistant_pick_folder", &assistant_pick_folder, "start");
  table.async("assistant_pick_images", &assistant_pick_images, "start");

  table.sync("assistant_keep_awake", &KeepAwake::set, "on");
  // Bound straight to the SystemUi method, with no function of the application in between, so its
  // keys follow that method's parameters.
  table.sync("assistant_notify", &webshell::SystemUi::notify, "title", "body");
  table.sync("assistant_window", &assistant_window, "large");
  table.sync("assistant_open_privacy", &assistant_open_privacy, "pane");
}

// Loading and saving touch the disk and therefore run on workers, while "assistant_tasks_active"
// only passes a flag and is answered at once.
void add_scheduled_tasks(CommandTable& table) {
  using namespace assistant;
  table.async("assistant_tasks_load", &TaskFile::load);
  table.async("assistant_tasks_save", &TaskFile::save, "data");
  table.sync("assistant_tasks_active", &assistant_tasks_active, "on");
  table.async("assistant_wake_at", &Waker::wake_at, "at");
  table.async("assistant_wake_install", &assistant_wake_install);
}

// The command name and the function's name often differ here: "assistant_skill_share" runs
// submit_skill, and "assistant_skill_code_lookup" runs preview_shared_skill. Follow a call from
// the page by the string, and keep the string when renaming the function.
void add_skills(CommandTable& table) {
  using namespace skills;
  table.async("assistant_skill_list", &list_skills);
  table.async("assistant_skill_usage", &SkillUsage::scan_skill_usage, "slugs");
  table.async("assistant_skill_read_md", &read_instructions, "slug");
  table.async("assistant_skill_rename", &rename_skill, "slug", "name");
  table.async("assistant_skill_delete", &delete_skill, "slug");

  table.async("assistant_skill_distill", &distill_skill, "prompt", "model", "threadId", "update");
  table.async("assistant_skill_recast", &recast_skill, "slug", "prompt", "model");
  table.async("assistant_skill_avatar", &draw_avatar, "slug");

  table.async("assistant_experts_sync", &sync_experts);
  table.async("assistant_skill_share", &submit_skill, "slug");
  table.async("assistant_skill_refresh_shared", &refresh_shared, "slug");
  table.async("assistant_skill_share_code", &issue_share_code, "slug");
  // This row takes the code first and the slug second, so the order of its keys cannot be copied
  // from the rows around it.
  table.async("assistant_skill_code_revoke", &revoke_share_code, "code", "slug");
  table.async("assistant_skill_code_lookup", &preview_shared_skill, "code");
  table.async("assistant_skill_import", &import_skill, "code", "shown");
}

// These rows reach the disk, and some of them handle many paths in one call, so none is sync.
void add_files(CommandTable& table) {
  using namespace files;
  table.async("assistant_file_info", &file_info, "paths");
  table.async("assistant_read_image", &read_image, "path");
  table.async("assistant_read_pdf", &read_pdf, "path").with_causes();
  table.async("assistant_thumbnail", &thumbnail, "path");
  table.async("assistant_open_path", &open_path_safely, "path", "reveal");
  table.async("assistant_search_content", &search_content, "query", "limit");

  table.async("artifact_snapshot", &artifact_snapshot, "paths", "label");
  table.async("artifact_versions", &artifact_versions, "paths");
  // The id in this row and the next two is the id of a Version that "artifact_versions" answered
  // for the same path. An id can go stale, since a later snapshot may prune the version it names.
  table.async("artifact_open_version", &artifact_open_version, "path", "id").with_causes();
  table.async("artifact_version_path", &artifact_version_path, "path", "id").with_causes();
  table.async("artifact_restore", &artifact_restore, "path", "id").with_causes();

  table.async("site_prepare", &prepare_site, "target").with_causes();
  table.async("site_publish", &site_publish, "thread", "target", "public", "title", "files").with_causes();
  table.async("site_list", &site_list).with_causes();
  table.async("site_data", &site_data, "id", "set", "limit", "before").with_causes();
  table.async("site_delete", &site_delete, "id").with_causes();
}

// No row here has a key. Whatever voice_stop or voice_cancel needs to know about an earlier
// voice_start must therefore be kept on this side, as the page passes nothing along.
void add_voice(CommandTable& table) {
  using namespace voice;
  table.async("voice_status", &voice_status);
  table.async("voice_install", &voice_install);
  table.async("voice_remove", &VoiceState::voice_remove);
  table.async("voice_start", &VoiceState::voice_start);
  table.async("voice_stop", &VoiceState::voice_stop);
  table.async("voice_cancel", &VoiceState::voice_cancel);
}

// The sync rows carry no more than a flag, a name or a phone. The two async ones move content,
// whose size is not bounded here.
void add_remote(CommandTable& table) {
  using namespace remote;
  table.sync("remote_status", &remote_status);
  table.sync("remote_set_enabled", &remote_set_enabled, "on");
  table.sync("remote_set_keep_awake", &remote_set_keep_awake, "on");
  table.sync("remote_set_name", &remote_set_name, "name");
  table.sync("remote_pair_begin", &remote_pair_begin);
  table.sync("remote_pair_cancel", &remote_pair_cancel);
  table.sync("remote_pair_decide", &remote_pair_decide, "phone", "allow");
  table.sync("remote_revoke", &remote_revoke, "phone");
  // A message may be megabytes long, and reading it must not hold up the windows.
  table.async("remote_send", &remote_send, "phone", "msg").in_order();
  // The offset and length let the caller fetch a large file piece by piece instead of in a single
  // answer.
  table.async("remote_read_file", &read_remote_file, "path", "offset", "len");
}

}  // namespace

// No name occurs in two groups, so no row depends on the order of these calls. A new helper has to
// be called here, or its commands are never registered.
void register_commands(CommandTable& table) {
  add_general(table);
  add_sessions(table);
  add_account(table);
  add_proxy(table);
  add_assistant(table);
  add_scheduled_tasks(table);
  add_skills(table);
  add_files(table);
  add_voice(table);
  add_remote(table);
}

}  // namespace zelvik::commands
