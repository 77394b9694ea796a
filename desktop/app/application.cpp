#include "desktop/app/application.h"

#include <algorithm>
#include <system_error>

#include "base/log.h"
#include "desktop/account/account_files.h"
#include "desktop/account/profile.h"
#include "desktop/assistant/timers.h"
#include "desktop/commands/commands.h"
#include "desktop/proxy/service.h"
#include "desktop/remote/remote_settings.h"
#include "desktop/shell/main_window.h"
#include "desktop/shell/session_id.h"
#include "desktop/shell/settings_commands.h"
#include "desktop/shell/tray.h"
#include "desktop/state/event_names.h"

namespace zelvik {

namespace embedded {
std::string_view frontend_pack();
}

Application::Application(const fs::path& data_dir, RecentLog& recent_log,
                         std::unique_ptr<platform::SingleInstance> instance)
    : shell_{data_dir / "webview", webshell::Assets{embedded::frontend_pack()}, std::move(instance),
             event_name::native_event_prefixes},
      state_{data_dir, recent_log} {}

void Application::setup_app(const std::vector<std::string>& arguments) {
  register_commands();
  shell_.set_window_handlers({
      .on_close_request = [this](const std::string& label) { return shell::on_close_request(shell_, label); },
      .on_destroyed = [this](const std::string& label) { on_window_destroyed(label); },
  });
  // First, so that the web view's processes start while the rest is set up.
  shell::create_main_window(shell_);

  account::load_account(state_);
  restore_reset_settings();
  connection_.clean_up_previous_run();
  shell::create_tray(shell_, state_, connection_, tasks_);
  show_first_window(arguments);
  start_background_tasks();
}

/// Settings that were reset get back at once what the account provides, as a sync would give it.
void Application::restore_reset_settings() {
  if (!state_.settings.was_reset()) return;
  const std::optional<CachedProfile> profile = state_.profile.get();
  const bool restored = profile && account::apply_assistant_endpoint(state_, shell_.events(), *profile,
                                                                     account::Takeover::unless_declined);
  state_.notices.lock()->push_back(
      fmt::format("设置文件坏了，读不出来，已换回默认设置{}。坏的文件另存为 settings.json.broken",
                  restored ? "；账号提供的助手配置已经取回，其他的请重新设一次" : "，请重新设一次"));
}

void Application::register_commands() {
  webshell::CommandTable& table = shell_.commands();
  table.provide(state_);
  table.provide(session_windows_);
  table.provide(pins_);
  table.provide<ConnectionControl>(connection_);
  table.provide(connection_);
  table.provide(machine_);
  table.provide(profile_sync_);
  table.provide(updater_);
  table.provide(system_clock());
  table.provide(places_);
  table.provide(agent_);
  table.provide(keep_awake_);
  table.provide(task_file_);
  table.provide(waker_);
  table.provide(skill_usage_);
  table.provide(versions_);
  table.provide(voice_);
  table.provide(remote_);
  commands::register_commands(table);
}

void Application::show_first_window(const std::vector<std::string>& arguments) {
  if (open_named_session(arguments)) return;
  if (std::ranges::count(arguments, shell::minimized_flag) == 0) shell::show_main_window(shell_);
}

bool Application::open_named_session(const std::vector<std::string>& arguments) {
  const auto id = shell::session_argument(arguments);
  if (id) tasks_.spawn("open session", [this, id] { session_windows_.open_session_by_id(*id); });
  return id.has_value();
}

void Application::start_background_tasks() {
  profile_sync_.start_background_sync();
  tasks_.spawn("assistant ticker", [this](std::stop_token stop) {
    assistant::assistant_ticker(shell_.events(), system_clock(), stop);
  });
  // The live view is a nicety: without its follower the program still starts.
  try {
    tasks_.spawn("live-frames", [this](std::stop_token stop) {
      assistant::follow_events_file(places_.live_events(), shell_.events(), system_clock(), stop);
    });
  } catch (const std::system_error& error) {
    log::warn("画中画：起不来盯事件文件的线程：{}", error.what());
  }
  tasks_.spawn("service poll",
               [this](std::stop_token stop) { proxy::service_watch_loop(state_, machine_, stop); });
  tasks_.spawn("update check",
               [this](std::stop_token stop) { updater_.update_check_task(system_clock(), stop); });
  tasks_.spawn("resuming the connection", [this] { connection_.resume(); });
  remote::start_remote(remote_);
}

void Application::on_second_instance(const std::vector<std::string>& arguments) {
  if (!open_named_session(arguments)) shell::show_main_window(shell_);
}

void Application::on_window_destroyed(const std::string& label) {
  tasks_.spawn("voice window watch", [this, label] { voice_.voice_window_watch(label); });
  if (shell::is_session_label(label)) {
    shell_.events().emit_to(webshell::main_window_label, event_name::session_closed, label);
  }
}

void Application::on_connection_change() { shell::build_tray_menu(shell_, state_); }

void Application::on_app_exit() {
  agent_.stop_assistant();
  connection_.shut_down();
  keep_awake_.set(false);
  voice_.release_component();
}

}  // namespace zelvik
