// The one place that owns the subsystems and wires them together.
#pragma once

#include "base/tasks.h"
#include "desktop/account/sync.h"
#include "desktop/account/update.h"
#include "desktop/app/update_key.h"
#include "desktop/assistant/agent.h"
#include "desktop/assistant/desktop_commands.h"
#include "desktop/assistant/task_file.h"
#include "desktop/assistant/wake.h"
#include "desktop/files/versions.h"
#include "desktop/proxy/connection.h"
#include "desktop/remote/remote.h"
#include "desktop/shell/pins.h"
#include "desktop/shell/session_windows.h"
#include "desktop/skills/skilluse.h"
#include "desktop/state/app_state.h"
#include "desktop/voice/state.h"
#include "webshell/shell.h"

namespace zelvik {

/// Lives on the UI thread from start-up until the process ends.
class Application {
 public:
  Application(const fs::path& data_dir, RecentLog& recent_log,
              std::unique_ptr<platform::SingleInstance> instance);

  void setup_app(const std::vector<std::string>& arguments);
  void on_second_instance(const std::vector<std::string>& arguments);
  /// The exit sequence. It blocks the UI thread until the connection is down.
  void on_app_exit();
  void end_process(int exit_code) { shell_.exit_now(exit_code); }

 private:
  void register_commands();
  void restore_reset_settings();
  void show_first_window(const std::vector<std::string>& arguments);
  /// False when the arguments name no session.
  bool open_named_session(const std::vector<std::string>& arguments);
  void start_background_tasks();
  void on_window_destroyed(const std::string& label);
  void on_connection_change();

  webshell::Shell shell_;
  AppState state_;
  proxy::Machine machine_;
  proxy::Connection connection_{state_, machine_, [this] { on_connection_change(); }};
  shell::SessionWindows session_windows_{shell_, state_.data_dir};
  shell::Pins pins_{state_.data_dir};
  account::ProfileSync profile_sync_{state_, shell_.events(), connection_};
  account::Updater updater_{state_, connection_, shell_, update_key()};
  assistant::Places places_{state_.data_dir};
  assistant::AssistantState agent_{places_, state_.settings, shell_.events()};
  assistant::KeepAwake keep_awake_;
  assistant::TaskFile task_file_{state_.data_dir};
  assistant::Waker waker_;
  skills::SkillUsage skill_usage_{places_.codex_home() / "sessions"};
  files::VersionStore versions_{files::artifact_versions_dir(state_.data_dir)};
  voice::VoiceState voice_{state_.data_dir, shell_.events(), shell_};
  remote::Remote remote_{remote::load_remote(state_.data_dir), state_, shell_.events()};

  Tasks tasks_;
};

}  // namespace zelvik
