/*
 * Takes the proxy from a stored profile to a running core and back, and keeps the run-time state
 * in step. A start picks the core's version, fits the profile to it, gets the rule sets, starts
 * the core as a child or in the service, waits for its API and only then directs traffic to it.
 * Start, stop and the report of a lost core run one at a time under `connect_lock_`, and a failed
 * start goes through the same teardown as a stop. `generation` changes at both ends of a
 * connection, so a late report about an earlier core can be told apart.
 */
#include "desktop/proxy/connection.h"

#include <fmt/ranges.h>

#include "base/log.h"
#include "base/text.h"
#include "desktop/account/profile.h"
#include "desktop/proxy/config.h"
#include "desktop/proxy/point_system_proxy.h"
#include "desktop/proxy/readiness.h"
#include "desktop/proxy/service.h"
#include "desktop/proxy/watchdog.h"
#include "ipc/core_fit.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

constexpr std::size_t quoted_lines = 6;
/// Lets the user's own first requests have the new line to themselves.
constexpr Duration rule_set_refresh_delay = 8s;

/// Such a core may read the profile otherwise than it was written, and the log is where that shows.
void warn_unless_supported(const std::optional<std::string>& version) {
  // An unknown version gets no warning, since there is nothing to compare.
  if (version && !ipc::is_supported_core_version(*version))
    log::warn("core {} is outside the supported lines {}", *version, ipc::supported_core_lines);
}

CachedProfile usable_profile(const AppState& state) {
  std::optional<CachedProfile> profile = state.profile.get();
  if (!profile) fail("请先导入激活码");
  if (const auto& reason = profile->meta.blocked_reason) {
    fail("{}{}", account::blocked_reason_text(*reason), reason == "expired" ? "：在 设置 → 账户 里开通" : "");
  }
  return std::move(*profile);
}

}  // namespace

Connection::Connection(AppState& state, const Machine& machine, std::function<void()> on_change)
    : state_{state},
      machine_{machine},
      on_change_{std::move(on_change)},
      rule_sets_{state.data_dir, machine.clock},
      mode_changes_{"change of mode", tasks_, mode_hooks()},
      node_changes_{"change of node", tasks_, node_hooks()} {}

void Connection::start_connection() {
  std::scoped_lock lock{connect_lock_};
  // Asked under the lock, so a start that waited here while the program began to exit does not
  // bring up a core afterwards.
  if (exiting_.stop_requested()) fail("程序正在退出");
  if (connection_phase(state_) == ConnectionPhase::connected) return;
  try {
    bring_up();
  } catch (const std::exception& error) {
    log::error("connect failed: {}", chain_of(error));
    // The start may have failed at any step, and the teardown copes with each: it stops what is
    // there. The phase comes after it, so the error is shown once the cleaning up is done.
    teardown();
    set_phase(ConnectionPhase::error, error.what(), join(causes_of(error), "\n"));
    throw;
  }
}

void Connection::stop_connection() {
  std::scoped_lock lock{connect_lock_};
  // Only a live connection shows this phase, but the teardown below runs in any case; after a
  // failed start a stop turns the error back to idle.
  if (connection_phase(state_) == ConnectionPhase::connected) set_phase(ConnectionPhase::disconnecting);
  teardown();
  set_phase(ConnectionPhase::idle);
  log::info("disconnected");
}

void Connection::reconnect_on_profile_change() {
  if (connection_phase(state_) != ConnectionPhase::connected) return;
  log::info("profile changed, reconnecting");
  stop_connection();
  try {
    start_connection();
  } catch (const std::exception& error) {
    // Logging is enough here: by then `start_connection` has put the error into the state.
    log::warn("reconnect failed: {}", error.what());
  }
}

void Connection::shut_down() {
  // Before the lock is asked for: a start that holds it sees the request in its download or its
  // wait for the core, and gives up instead of making the exit wait.
  exiting_.request_stop();
  stop_connection();
}

bool Connection::service_installed() const { return proxy::service_installed(); }

void Connection::bring_up() {
  const CachedProfile profile = usable_profile(state_);
  // One copy for the whole start, so a switch of `tun` meanwhile cannot mix the two ways of
  // running the core.
  const Settings settings = state_.settings.snapshot();
  set_phase(ConnectionPhase::connecting);
  if (!profile.document.contains("singbox")) fail("配置缺少 singbox 段");
  // What the profile may hold, and the rule sets that the core reads, depend on its version.
  const CoreVersion version = core_version(settings.tun);
  warn_unless_supported(version);
  const Json singbox = fit_to_core(member(profile.document, "singbox"), version);
  const RuleSets::Entries rule_sets = remote_rule_set_entries(singbox);
  // Has to come before the configuration is built, which points only at copies that are already on
  // disk.
  fetch_missing_rule_sets(rule_sets, version);

  const Session session = new_session(settings.mixed_port);
  const fs::path copies = rule_set_copies(state_.data_dir, version);
  const Json config = build_core_config(singbox, settings.tun, copies, session);
  check_core_config_allowed(config, settings.tun, copies);
  if (settings.tun) {
    start_service_core(config, rule_sets, version);
  } else {
    start_core_child(config, rule_sets, version);
  }
  // Traffic is directed to the core only after it answers; a system proxy set earlier would point
  // at a port where nothing listens yet.
  await_core(session, settings.tun, version);
  apply_stored_mode(session);
  // With `tun` the core takes the traffic by its own inbound and the system proxy stays as it is.
  // A session that cannot be written does not end the connection.
  if (settings.tun) {
    attempt([&] { write_session(state_.data_dir, session); });
  } else {
    set_system_proxy(state_, machine_, session.mixed_port);
  }

  mark_connected(session, settings.tun, version);
  log::info("connected: mixed 127.0.0.1:{}, api 127.0.0.1:{}, core {}", session.mixed_port, session.api_port,
            version.value_or(""));
  // Captures copies, since the task outlives this call. If the connection's tasks are stopped
  // during the delay, `sleep` returns false and nothing is downloaded.
  tasks_.spawn("rule-set refresh", [this, rule_sets, session, version](std::stop_token stop) {
    if (machine_.clock.sleep(rule_set_refresh_delay, stop))
      rule_sets_.download(rule_sets, session.mixed_port, version, stop);
  });
}

CoreVersion Connection::core_version(bool tun) {
  // In this mode the service runs its own core, so its version counts, not that of the program
  // here.
  if (tun) return require_current_service(machine_).singbox_version;
  return core_program_version(locate_core_exe(machine_));
}

void Connection::fetch_missing_rule_sets(const RuleSets::Entries& entries, const CoreVersion& version) {
  // Built-in sets go in first, so that only what they do not cover has to be downloaded.
  rule_sets_.seed(entries, builtin_rule_sets(), version);
  const std::vector<std::string> missing = rule_sets_.missing_tags(entries, version);
  if (missing.empty()) return;
  log::info("rule-sets with no local copy, downloading before start: {}", missing);
  // No port is given, because no core runs yet that could carry the download. A set that is still
  // missing but was not unreadable does not stop the start: its entry stays remote, for the core
  // to fetch.
  const std::vector<std::string> unreadable =
      rule_sets_.download(entries, std::nullopt, version, exiting_.get_token());
  // Left to the core, such a set would stop it with words of its own.
  if (!unreadable.empty() && !rule_sets_.missing_tags(entries, version).empty())
    ipc::refuse_misfit(unreadable.front());
}

void Connection::start_core_child(const Json& config, const RuleSets::Entries& entries,
                                  const CoreVersion& version) {
  // Before anything is written: a refused file leaves the earlier `config.json` as it was.
  check_rule_set_files_allowed(config, rule_sets_.read_files(entries, version), false,
                               rule_set_copies(state_.data_dir, version), version);
  const CoreFiles files{locate_core_exe(machine_), state_.data_dir / "config.json", state_.data_dir / "core"};
  // The core needs the nodes' passwords in the clear.
  with_context("写入配置失败",
               [&] { platform::write_file(files.config, pretty(config), platform::Access::owner_only); });
  platform::create_folder(files.working_folder);
  // Works on the file just written, and has to pass before the core is started with it.
  check_core_config(files, version);
  core_.set(std::make_unique<CoreChild>(files, state_.recent_log));
}

void Connection::start_service_core(const Json& config, const RuleSets::Entries& entries,
                                    const CoreVersion& version) {
  // Read once, so the bytes that are checked are the ones sent to the service. If the check fails,
  // `tun_active` is not yet set and the teardown has no need to call the service.
  const auto files = rule_sets_.read_files(entries, version);
  check_rule_set_files_allowed(config, files, true, rule_set_copies(state_.data_dir, version), version);
  // From here on the service may run a core, so the teardown must tell it to stop.
  state_.runtime.lock()->tun_active = true;
  start_core_in_service(machine_, config, files, version);
}

void Connection::await_core(const Session& session, bool tun, const CoreVersion& version) {
  // The functions refer to this call's arguments, so they are good only for the wait below. A
  // failed version request just means not yet; `runs` tells a slow core from one that has ended.
  const StartingCore core{
      .name = ipc::core_named(version),
      .answers = [&] { return attempt([&] { core_api_version(session.endpoint()); }); },
      .runs = [&] { return core_runs(tun); },
      .last_lines =
          [&] {
            if (tun) return service_core_lines(quoted_lines);
            return core_.with([](auto& child) {
              return child ? child->last_lines(quoted_lines) : std::vector<std::string>{};
            });
          },
  };
  wait_until_ready(core, machine_.clock, exiting_.get_token());
}

void Connection::apply_stored_mode(const Session& session) {
  // Read again: the user may have changed it while the core was starting.
  const RoutingMode mode = state_.settings.snapshot().mode;
  try {
    proxy::set_core_mode(session.endpoint(), mode);
    // Set only after the core has confirmed the mode. On failure it stays empty, as the last
    // teardown left it, and the connection goes on in the mode the core has.
    state_.runtime.lock()->core_mode = mode;
    log::info("模式 {}（已和内核核对）", core_mode_name(mode));
  } catch (const std::exception& error) {
    log::warn("连上了，但模式没设成 {}：{}", core_mode_name(mode), chain_of(error));
  }
}

void Connection::mark_connected(const Session& session, bool tun, CoreVersion core_version) {
  state_.runtime.with([&](RuntimeState& runtime) {
    // If this makes it 7, the next teardown makes it 8, and a report that still carries 7 is
    // ignored in `on_core_gone`.
    ++runtime.generation;
    runtime.mixed_port = session.mixed_port;
    runtime.api_port = session.api_port;
    runtime.api_secret = session.api_secret;
    runtime.tun_active = tun;
    runtime.core_version = std::move(core_version);
    runtime.up_speed = runtime.down_speed = runtime.up_total = runtime.down_total = 0;
    runtime.core_silent = false;
  });
  // Comes after the ports and the secret, so whoever sees `connected` finds them in place.
  set_phase(ConnectionPhase::connected);
  start_watchdog(tun);
}

void Connection::start_watchdog(bool tun) {
  const auto liveness = [this, tun] {
    if (tun) return service_core_liveness(machine_);
    return core_runs(false) ? Liveness::runs : Liveness::gone;
  };
  const auto beside = [this](std::function<void()> task) { tasks_.spawn("service status", std::move(task)); };
  Watchdog watchdog{state_, machine_.clock, {liveness, on_change_, beside}};
  tasks_.spawn("watchdog", [this, watchdog](std::stop_token stop) mutable {
    if (watchdog.run(stop)) on_core_gone(watchdog.generation());
  });
}

void Connection::on_core_gone(std::uint64_t generation) {
  std::scoped_lock lock{connect_lock_};
  // A disconnect that came between has stopped the core on purpose.
  if (state_.runtime.lock()->generation != generation) return;
  log::error("core exited unexpectedly");
  // Told first: a service that does not answer can hold the teardown for as long as a request may take,
  // and until then the screen would say connected while nothing carries the traffic.
  set_phase(ConnectionPhase::error, "内核意外退出了，网络已断开。点「连接」再连一次；总是这样就联系管理员");
  teardown();
  // `set_phase` gave notice before the teardown; this call is for what the teardown changed since.
  on_change_();
}

// The caller holds `connect_lock_`. It leaves the phase alone, since only the caller knows whether
// this is a stop or a failure.
void Connection::teardown() {
  mode_changes_.drop();
  node_changes_.drop();
  const bool tun_active = state_.runtime.with([](RuntimeState& runtime) {
    ++runtime.generation;
    runtime.core_mode.reset();
    runtime.up_speed = runtime.down_speed = 0;
    runtime.core_silent = false;
    return runtime.tun_active;
  });
  // Before the core stops, so that programs are not left sending to a port that is about to close.
  clear_system_proxy(state_, machine_);
  core_.set(nullptr);
  if (!tun_active) return;
  // Called without the state's lock, because the service may take long to answer and readers of
  // the state must not wait for it.
  stop_core_in_service(machine_);
  state_.runtime.lock()->tun_active = false;
  remove_session(state_.data_dir);
}

void Connection::set_phase(ConnectionPhase phase, std::optional<std::string> error, std::string cause) {
  state_.runtime.with([&](RuntimeState& runtime) {
    // Error and cause are replaced along with the phase, so a change that brings no text clears
    // the old one. `on_change_` runs after the lock is released and may read the state itself.
    runtime.phase = phase;
    runtime.error = std::move(error);
    runtime.error_cause = cause.empty() ? std::nullopt : std::optional{std::move(cause)};
  });
  on_change_();
}

bool Connection::core_runs(bool tun) {
  // No child, as before a start or after a teardown, counts as not running.
  return tun ? service_runs_core(machine_)
             : core_.with([](auto& child) { return child && child->running(); });
}

}  // namespace zelvik::proxy
