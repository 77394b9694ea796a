// Connection control: the one place that brings a connection up and takes it down. With the setting
// `tun` the privileged service runs the core; otherwise it is our child, behind the system proxy.
#pragma once

#include <atomic>

#include "base/tasks.h"
#include "desktop/proxy/clash.h"
#include "desktop/proxy/core.h"
#include "desktop/proxy/rulesets.h"
#include "desktop/proxy/session.h"
#include "desktop/state/connection_control.h"

namespace zelvik::proxy {

class Connection final : public ConnectionControl {
 public:
  /// `on_change` is called, from any thread, when the phase, the mode or the node has changed.
  Connection(AppState& state, const Machine& machine, std::function<void()> on_change);

  /// Ends the core and the system proxy of a run that did not end cleanly. Call it before all else.
  void clean_up_previous_run();
  /// Takes over a TUN connection that outlived such a run, and then connects if the settings say so.
  void resume();
  /// For the exit: cuts a connect short, disconnects, and lets nothing connect again.
  void shut_down();

  void start_connection() override;
  void stop_connection() override;
  void reconnect_on_profile_change() override;
  bool service_installed() const override;

  /// False when the core did not answer in time: the stored mode stays the one known to be in use, and
  /// becomes the new one if the core reports it once it answers again.
  bool apply_mode(RoutingMode mode) override;
  void set_core_mode(const CoreApiEndpoint& endpoint, RoutingMode mode) override;
  /// False when the core did not answer in time, so that only a later reading of its groups tells
  /// whether it took the node.
  bool select_node(const std::string& name);
  GroupDelays test_latency();

 private:
  using CoreVersion = std::optional<std::string>;

  // Whoever calls these holds `connect_lock_`.
  void bring_up();
  /// Asks the core that will run, or the service that will run it; fails when there is neither.
  CoreVersion core_version(bool tun);
  void fetch_missing_rule_sets(const RuleSets::Entries& entries, const CoreVersion& version);
  void start_core_child(const Json& config, const RuleSets::Entries& entries, const CoreVersion& version);
  void start_service_core(const Json& config, const RuleSets::Entries& entries, const CoreVersion& version);
  void await_core(const Session& session, bool tun, const CoreVersion& version);
  void apply_stored_mode(const Session& session);
  void mark_connected(const Session& session, bool tun, CoreVersion core_version);
  void start_watchdog(bool tun);
  /// Undoes whatever is up, and leaves the phase to its caller. Never fails.
  void teardown();
  /// `cause` is what stands behind the error, for a detail.
  void set_phase(ConnectionPhase phase, std::optional<std::string> error = {}, std::string cause = {});

  /// Reads the core's mode until it shows `mode`, and then stores it, unless the connection or the
  /// stored mode has changed since `change`.
  void read_back_mode(const CoreApiEndpoint& endpoint, RoutingMode mode, std::uint64_t change);

  bool core_runs(bool tun);
  void on_core_gone(std::uint64_t generation);
  void reattach_tun_session();

  AppState& state_;
  const Machine& machine_;
  std::function<void()> on_change_;
  RuleSets rule_sets_;
  /// Held for the whole of a connect, a disconnect, a re-attachment and the teardown after a crash.
  std::mutex connect_lock_;
  Guarded<std::unique_ptr<CoreChild>> core_;
  std::stop_source exiting_;
  /// Counts the changes of the stored mode made here; it is written under the settings' writer.
  std::atomic<std::uint64_t> mode_changes_ = 0;
  Tasks tasks_;
};

}  // namespace zelvik::proxy
