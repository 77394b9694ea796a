// The desktop's central state, shared by every subsystem for the whole run.
#pragma once

#include "desktop/state/account_records.h"
#include "desktop/state/file_logger.h"
#include "desktop/state/runtime_state.h"
#include "desktop/state/settings.h"

namespace zelvik {

/// Each value's lock is held only to copy or change it: never across a wait, and never with another.
struct AppState {
  /// Loads the settings. desktop/account loads the account and the profile.
  AppState(fs::path data_dir, RecentLog& recent_log);

  const fs::path data_dir;
  RecentLog& recent_log;
  SettingsStore settings;
  /// Nothing while signed out.
  Guarded<std::optional<Account>> account;
  Guarded<std::optional<CachedProfile>> profile;
  Guarded<RuntimeState> runtime;
  /// What the user is to be told once, such as a file that was found broken at start.
  Guarded<std::vector<std::string>> notices;
};

struct CoreApiEndpoint {
  std::string secret;
  std::uint16_t port = 0;
};

ConnectionPhase connection_phase(const AppState& state);
/// Fails with "尚未连接" unless connected.
CoreApiEndpoint core_api_endpoint(const AppState& state);
std::optional<ProfileMeta> profile_meta_snapshot(const AppState& state);

}  // namespace zelvik
