// The snapshot that the main window polls every second.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::commands {

// Adds what comes from the settings, the profile and the program itself to the runtime state.
// Inheritance copies every runtime field, including ones that the page must not get, so record()
// decides what leaves the process.
struct StatusSnapshot : RuntimeState {
  RoutingMode mode = RoutingMode::rule;
  bool tun = false;
  // get_status() derives this from `profile`, and the two must agree.
  bool has_profile = false;
  std::optional<ProfileMeta> profile;
  std::string app_version;
  /// The account server wants a newer version than this one.
  bool outdated = false;

  // Only the fields listed here are encoded. api_secret is inherited but left out on purpose of
  // this list, and core_mode is left out too, since the page gets `mode` instead. A new field
  // stays invisible to the page until it is added here.
  static constexpr auto record() {
    using R = StatusSnapshot;
    return Record{"StatusSnapshot",
                  field("phase", &R::phase),
                  field("error", &R::error),
                  field("error_cause", &R::error_cause),
                  field("mode", &R::mode),
                  field("has_profile", &R::has_profile),
                  field("profile", &R::profile),
                  field("mode_pending", &R::mode_pending),
                  field("node", &R::node),
                  field("node_pending", &R::node_pending),
                  field("auto_now", &R::auto_now),
                  field("nodes", &R::nodes),
                  field("up_speed", &R::up_speed),
                  field("down_speed", &R::down_speed),
                  field("up_total", &R::up_total),
                  field("down_total", &R::down_total),
                  field("core_silent", &R::core_silent),
                  field("mixed_port", &R::mixed_port),
                  field("sysproxy", &R::sysproxy),
                  field("core_version", &R::core_version),
                  field("app_version", &R::app_version),
                  field("syncing", &R::syncing),
                  field("tun", &R::tun),
                  field("tun_active", &R::tun_active),
                  field("service", &R::service),
                  field("update", &R::update),
                  field("outdated", &R::outdated)};
  }
};

StatusSnapshot get_status(const AppState& state);

}  // namespace zelvik::commands
