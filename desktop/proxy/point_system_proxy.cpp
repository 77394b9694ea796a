#include "desktop/proxy/point_system_proxy.h"

#include "base/log.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

fs::path marker_path(const AppState& state) { return state.data_dir / "sysproxy.on"; }

/// Without the marker the run-time flag still lets this run switch the proxy off.
void write_proxy_marker(const AppState& state) {
  attempt([&] { platform::write_file(marker_path(state), "1"); });
}

void switch_off(const AppState& state, const Machine& machine, std::string_view failure_prefix) {
  try {
    machine.disable_system_proxy();
    log::info("system proxy disabled");
    platform::remove_file(marker_path(state));
  } catch (const std::exception& error) {
    log::warn("{}: {}", failure_prefix, error.what());
    write_proxy_marker(state);
  }
}

}  // namespace

void set_system_proxy(AppState& state, const Machine& machine, std::uint16_t mixed_port) {
  // Noted first: a crash or a failure half-way may already have pointed the system at our port.
  state.runtime.lock()->sysproxy = true;
  write_proxy_marker(state);
  machine.enable_system_proxy(mixed_port);
  log::info("system proxy enabled, port {}", mixed_port);
}

void clear_system_proxy(AppState& state, const Machine& machine) {
  const bool flagged = std::exchange(state.runtime.lock()->sysproxy, false);
  if (flagged || platform::path_exists(marker_path(state)))
    switch_off(state, machine, "disable system proxy failed");
}

void clear_leftover_system_proxy(const AppState& state, const Machine& machine) {
  if (!platform::path_exists(marker_path(state))) return;
  log::warn("previous run left the system proxy on; turning it off");
  switch_off(state, machine, "cleanup failed");
}

}  // namespace zelvik::proxy
