// Watches one connection: is the core alive, how fast is the traffic, and which node carries it.
#pragma once

#include <functional>
#include <future>

#include "base/clock.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

/// What a look at the core found. Only a core run by the service can leave it open: that the service did
/// not answer says nothing about its core, whose own control API then decides.
enum class Liveness { runs, gone, unanswered };

class Watchdog {
 public:
  struct Hooks {
    std::function<Liveness()> core_runs;
    /// What the tray shows changed: the chosen node, the automatic choice, or whether the core answers.
    std::function<void()> on_shown_change;
    /// Runs a task beside the watchdog. The service is asked there, so that a service that is slow to
    /// answer holds up no tick, while its answer still renews the lease whenever it comes.
    std::function<void(std::function<void()>)> beside;
  };

  /// Watches the connection that the run-time state describes at this moment.
  Watchdog(AppState& state, Clock& clock, Hooks hooks);

  /// Ticks once a second. Answers true when the core is gone, and false when the connection was
  /// ended or replaced, or on a stop request.
  bool run(std::stop_token stop);

  std::uint64_t generation() const { return watched_.generation; }

 private:
  /// How the core's control API met this tick's request.
  enum class CoreApi { answered, refused, silent, unknown };

  struct TrafficSample {
    std::uint64_t uploaded;
    std::uint64_t downloaded;
    Instant taken;
  };

  /// Judges, when this tick should, whether the core still runs.
  bool core_gone(std::uint64_t tick, CoreApi core_api);
  /// Asks whether the core runs, unless an earlier question is still open, and waits a little for the answer.
  Liveness ask_service();
  /// Whether the core's control API says that no core runs: it refuses, or has long been silent.
  bool core_api_gone(CoreApi core_api) const;
  CoreApi sample_traffic(std::stop_token stop);
  /// Records whether the core's control API answered, and tells when that is news.
  void set_core_silent(bool silent);
  void refresh_groups(std::stop_token stop);
  /// Drops a change that comes after the connection has ended.
  void publish(const std::function<void(RuntimeState&)>& change);
  CoreApiEndpoint endpoint() const { return {watched_.api_secret, watched_.api_port}; }

  AppState& state_;
  Clock& clock_;
  Hooks hooks_;
  RuntimeState watched_;
  std::optional<TrafficSample> previous_;
  /// When the core's control API last answered, by the clock of the ticks.
  Instant core_answered_;
  /// The service's last answer, while it is not known that it runs a core.
  bool unanswered_ = false;
  /// A question to the service that is still open.
  std::optional<std::shared_future<Liveness>> asking_;
};

}  // namespace zelvik::proxy
