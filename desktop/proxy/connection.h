// Connection control: the one place that brings a connection up and takes it down. With the setting
// `tun` the privileged service runs the core; otherwise it is our child, behind the system proxy.
#pragma once

#include "base/tasks.h"
#include "desktop/proxy/clash.h"
#include "desktop/proxy/core.h"
#include "desktop/proxy/core_changes.h"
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

  /// Stores the mode, which the core is then asked for. False when the core did not answer in time, or
  /// when another mode was asked for meanwhile: the run-time state shows the mode in use and the one
  /// pending until the core answers. A refusal puts the mode in use back into the settings.
  bool apply_mode(RoutingMode mode) override;
  void set_core_mode(RoutingMode mode) override;
  /// False when the core did not answer in time, or when another node was asked for meanwhile; the
  /// run-time state shows the node in use and the one pending until the core answers.
  bool select_node(const std::string& name);
  GroupDelays test_latency();

 private:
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

  CoreChanges<RoutingMode>::Hooks mode_hooks();
  CoreChanges<std::string>::Hooks node_hooks();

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
  CoreChanges<RoutingMode> mode_changes_;
  CoreChanges<std::string> node_changes_;
  Tasks tasks_;
};

}  // namespace zelvik::proxy
