// What is known about the connection, the service and updates during this run. None of it is stored.
#pragma once

#include "base/record.h"
#include "desktop/state/settings.h"

namespace zelvik {

enum class ConnectionPhase { idle, connecting, connected, disconnecting, error };
constexpr auto enum_names(ConnectionPhase) {
  return std::array{"idle", "connecting", "connected", "disconnecting", "error"};
}

/// The name of the node that stands for automatic choice.
inline constexpr char auto_node[] = "AUTO";

struct NodeDelay {
  std::string name;
  /// Milliseconds; nothing when never measured or failed.
  std::optional<std::uint32_t> delay;

  bool operator==(const NodeDelay&) const = default;

  static constexpr auto record() {
    return Record{"NodeDelay", field("name", &NodeDelay::name), field("delay", &NodeDelay::delay)};
  }
};

struct ServiceStatus {
  bool installed = false;
  bool running = false;
  std::optional<std::string> version;
  bool core_running = false;
  bool needs_update = false;

  bool operator==(const ServiceStatus&) const = default;

  static constexpr auto record() {
    using R = ServiceStatus;
    return Record{"ServiceStatus",
                  field("installed", &R::installed),
                  field("running", &R::running),
                  field("version", &R::version),
                  field("core_running", &R::core_running),
                  field("needs_update", &R::needs_update)};
  }
};

struct UpdateStatus {
  bool available = false;
  std::optional<std::string> version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  bool installing = false;
  /// While installing: "download", "verify" or "install".
  std::optional<std::string> stage;
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> total;
  std::optional<std::string> error;

  static constexpr auto record() {
    using R = UpdateStatus;
    return Record{"UpdateStatus",
                  field("available", &R::available),
                  field("version", &R::version),
                  field("notes", &R::notes),
                  field("date", &R::date),
                  field("installing", &R::installing),
                  field("stage", &R::stage),
                  field("downloaded", &R::downloaded),
                  field("total", &R::total),
                  field("error", &R::error)};
  }
};

struct RuntimeState {
  ConnectionPhase phase = ConnectionPhase::idle;
  std::optional<std::string> error;
  /// What the error's cause said in its own words, such as the core's last lines, for a detail.
  std::optional<std::string> error_cause;
  /// Raised at each connect, teardown and re-attachment; a watchdog stops when it changes.
  std::uint64_t generation = 0;

  std::optional<std::string> node;
  /// The mode that the running core is known to use; none without a core, or while it is not known.
  std::optional<RoutingMode> core_mode;
  /// A mode and a node that the user asked for and that the core has not answered yet.
  std::optional<RoutingMode> mode_pending;
  std::optional<std::string> node_pending;
  /// The node that automatic choice uses now.
  std::optional<std::string> auto_now;
  std::vector<NodeDelay> nodes;
  std::optional<std::string> core_version;

  /// Bytes per second, and bytes since the connection started.
  std::uint64_t up_speed = 0;
  std::uint64_t down_speed = 0;
  std::uint64_t up_total = 0;
  std::uint64_t down_total = 0;
  /// The watchdog's last request to the core's control API went unanswered: traffic does not flow.
  bool core_silent = false;

  /// The ports and the secret keep their last values; only the phase tells whether they are live.
  std::uint16_t mixed_port = 0;
  std::uint16_t api_port = 0;
  std::string api_secret;
  bool sysproxy = false;
  bool tun_active = false;

  bool syncing = false;
  /// Unix seconds before which the background sync makes no attempt.
  std::uint64_t sync_retry_at = 0;

  ServiceStatus service;
  UpdateStatus update;
};

/// The mode that the screens show: the core's while it is known, else the stored one.
inline RoutingMode mode_in_use(const RuntimeState& runtime, RoutingMode stored) {
  return runtime.core_mode.value_or(stored);
}

}  // namespace zelvik
