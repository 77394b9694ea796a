// What connection control does once, at start-up, about the run before this one.
#include "base/log.h"
#include "desktop/proxy/connection.h"
#include "desktop/proxy/point_system_proxy.h"
#include "desktop/proxy/service.h"

namespace zelvik::proxy {
namespace {

bool wants_auto_connect(const AppState& state) {
  const std::optional<ProfileMeta> profile = profile_meta_snapshot(state);
  return state.settings.snapshot().auto_connect && profile && !profile->blocked_reason;
}

}  // namespace

void Connection::clean_up_previous_run() {
  end_leftover_cores(machine_);
  clear_leftover_system_proxy(state_, machine_);
}

void Connection::resume() {
  const bool auto_connect = wants_auto_connect(state_);
  reattach_tun_session();
  try {
    if (auto_connect) start_connection();
  } catch (const std::exception& error) {
    log::warn("auto-connect failed: {}", chain_of(error));
  }
}

void Connection::reattach_tun_session() {
  std::scoped_lock lock{connect_lock_};
  // The user was quicker, and whatever the service runs now belongs to that connection.
  if (connection_phase(state_) != ConnectionPhase::idle) return;
  const std::optional<Session> session = read_session(state_.data_dir);
  if (!session) return;

  const bool running = service_runs_core(machine_);
  if (running && attempt([&] { core_api_version(session->endpoint()); })) {
    mark_connected(*session, true, service_core_version(machine_));
    return log::info("re-attached to running TUN session (api :{})", session->api_port);
  }
  log::info("stale TUN session found, cleaning up");
  if (running) stop_core_in_service(machine_);
  remove_session(state_.data_dir);
}

}  // namespace zelvik::proxy
