/*
 * Builds the page's status from copies of the runtime state, the settings and the profile.
 */
#include "desktop/commands/status_snapshot.h"

#include "base/version.h"

namespace zelvik::commands {
namespace {

// If either version does not parse, the answer is false, so a malformed minimum never reports this
// version as outdated.
bool is_outdated(const std::optional<ProfileMeta>& profile) {
  if (!profile || !profile->min_version) return false;
  const auto ours = parse_version(product::version);
  const auto minimum = parse_version(*profile->min_version);
  return ours && minimum && *ours < *minimum;
}

}  // namespace

StatusSnapshot get_status(const AppState& state) {
  const Settings settings = state.settings.snapshot();
  StatusSnapshot status{state.runtime.get()};
  status.mode = mode_in_use(status, settings.mode);
  status.tun = settings.tun;
  // Port 0 means that no running port is recorded; the configured one stands in.
  if (status.mixed_port == 0) status.mixed_port = settings.mixed_port;
  status.profile = profile_meta_snapshot(state);
  status.has_profile = status.profile.has_value();
  status.app_version = product::version;
  status.outdated = is_outdated(status.profile);
  return status;
}

}  // namespace zelvik::commands
