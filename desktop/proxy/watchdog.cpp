#include "desktop/proxy/watchdog.h"

#include "base/log.h"
#include "desktop/proxy/clash.h"
#include "ipc/protocol.h"

namespace zelvik::proxy {
namespace {

constexpr Duration tick_pause = 1s;
constexpr std::uint64_t ticks_per_round = 5;
constexpr Duration traffic_limit = 3s;
constexpr std::chrono::duration<double> shortest_interval = 200ms;
/// A service that does not answer may be busy or swamped, while its core carries the traffic on. The
/// connection is torn down only once the service would have stopped its core for want of our status
/// requests, if it still lives: by then the tunnel is gone either way.
constexpr Duration longest_unanswered = ipc::LEASE_TIMEOUT + ipc::LEASE_CHECK_PERIOD;
/// A tick lasts its pause and its requests' limits, 39 s at most. A longer gap means that the computer
/// slept, which the service does not count against its core's lease either.
constexpr Duration longest_gap_awake = 60s;

/// A total that went down means that the core began to count afresh.
std::uint64_t speed(std::uint64_t total, std::uint64_t previous_total,
                    std::chrono::duration<double> interval) {
  constexpr double fastest = 0x1p63;
  const double bytes = total - std::min(previous_total, total);
  return std::min(bytes / std::max(interval, shortest_interval).count(), fastest);
}

}  // namespace

Watchdog::Watchdog(AppState& state, Clock& clock, Hooks hooks)
    : state_{state}, clock_{clock}, hooks_{std::move(hooks)}, watched_{state.runtime.get()} {}

bool Watchdog::run(std::stop_token stop) {
  answered_ = last_tick_ = clock_.now();
  for (std::uint64_t tick = 0; clock_.sleep(tick_pause, stop); ++tick) {
    if (state_.runtime.lock()->generation != generation()) return false;
    if (core_gone(tick)) return true;
    attempt([&] { sample_traffic(stop); });
    if (tick % ticks_per_round == 0) attempt([&] { refresh_groups(stop); });
  }
  return false;
}

// Asking the service costs a request, which also renews its lease: once a round, and at every tick after
// one that went unanswered, so that the lease is renewed as soon as the service can be reached again.
bool Watchdog::core_gone(std::uint64_t tick) {
  const Instant now = clock_.now();
  if (now - std::exchange(last_tick_, now) > longest_gap_awake) answered_ = now;
  if (watched_.tun_active && tick % ticks_per_round != 0 && !unanswered_) return false;

  switch (hooks_.core_runs()) {
    case Liveness::runs:
      if (std::exchange(unanswered_, false)) log::info("the service answers again");
      answered_ = clock_.now();
      return false;
    case Liveness::gone: return true;
    case Liveness::unanswered: break;
  }
  if (!std::exchange(unanswered_, true)) log::warn("the service did not answer; its core is taken to run on");
  if (clock_.now() - answered_ <= longest_unanswered) return false;
  log::error("the service has not answered for {} s", (clock_.now() - answered_) / 1s);
  return true;
}

void Watchdog::sample_traffic(std::stop_token stop) {
  const Json totals = core_api_request(endpoint(), traffic_limit, "GET", "/connections", {}, stop);
  const TrafficSample sample{unsigned_at(totals, "uploadTotal").value_or(0),
                             unsigned_at(totals, "downloadTotal").value_or(0), clock_.now()};
  const auto before = std::exchange(previous_, sample);
  if (!before) return;
  publish([&](RuntimeState& runtime) {
    runtime.up_speed = speed(sample.uploaded, before->uploaded, sample.taken - before->taken);
    runtime.down_speed = speed(sample.downloaded, before->downloaded, sample.taken - before->taken);
    runtime.up_total = sample.uploaded;
    runtime.down_total = sample.downloaded;
  });
}

void Watchdog::refresh_groups(std::stop_token stop) {
  const ProxyGroups groups = read_proxy_groups(endpoint(), stop);
  bool changed = false;
  publish([&](RuntimeState& runtime) {
    changed = runtime.node != groups.now || runtime.auto_now != groups.auto_now;
    show_groups(runtime, groups);
  });
  if (changed) hooks_.on_node_change();
}

void Watchdog::publish(const std::function<void(RuntimeState&)>& change) {
  const auto runtime = state_.runtime.lock();
  if (runtime->generation == generation()) change(*runtime);
}

}  // namespace zelvik::proxy
