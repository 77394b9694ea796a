/*
 * Builds the shared state and answers small questions about it, each with a copy made under one
 * lock.
 */
#include "desktop/state/app_state.h"

namespace zelvik {

// The parameter has been moved from by the time `settings` is built, so its path comes from the
// member, which is declared, and so initialised, earlier.
AppState::AppState(fs::path data_dir, RecentLog& recent_log)
    : data_dir{std::move(data_dir)}, recent_log{recent_log}, settings{this->data_dir / "settings.json"} {}

ConnectionPhase connection_phase(const AppState& state) { return state.runtime.lock()->phase; }

CoreApiEndpoint core_api_endpoint(const AppState& state) {
  // Phase, secret and port are read under one lock, so they belong to the same moment.
  const auto runtime = state.runtime.lock();
  if (runtime->phase != ConnectionPhase::connected) fail("尚未连接");
  return {runtime->api_secret, runtime->api_port};
}

std::optional<ProfileMeta> profile_meta_snapshot(const AppState& state) {
  const auto profile = state.profile.lock();
  return *profile ? std::optional{(*profile)->meta} : std::nullopt;
}

}  // namespace zelvik
