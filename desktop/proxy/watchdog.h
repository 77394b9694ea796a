// Watches one connection: is the core alive, how fast is the traffic, and which node carries it.
#pragma once

#include <functional>

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

class Watchdog {
 public:
  struct Hooks {
    std::function<bool()> core_runs;
    /// The chosen node, or the automatic choice, is another than before.
    std::function<void()> on_node_change;
  };

  /// Watches the connection that the run-time state describes at this moment.
  Watchdog(AppState& state, Clock& clock, Hooks hooks);

  /// Ticks once a second. Answers true when the core is gone, and false when the connection was
  /// ended or replaced, or on a stop request.
  bool run(std::stop_token stop);

  std::uint64_t generation() const { return watched_.generation; }

 private:
  struct TrafficSample {
    std::uint64_t uploaded;
    std::uint64_t downloaded;
    Instant taken;
  };

  void sample_traffic(std::stop_token stop);
  void refresh_groups(std::stop_token stop);
  /// Drops a change that comes after the connection has ended.
  void publish(const std::function<void(RuntimeState&)>& change);
  CoreApiEndpoint endpoint() const { return {watched_.api_secret, watched_.api_port}; }

  AppState& state_;
  Clock& clock_;
  Hooks hooks_;
  RuntimeState watched_;
  std::optional<TrafficSample> previous_;
};

}  // namespace zelvik::proxy
