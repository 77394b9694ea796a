#include "desktop/proxy/watchdog.h"

#include "desktop/proxy/clash.h"

namespace zelvik::proxy {
namespace {

constexpr Duration tick_pause = 1s;
constexpr std::uint64_t ticks_per_round = 5;
constexpr Duration traffic_limit = 3s;
constexpr std::chrono::duration<double> shortest_interval = 200ms;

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
  for (std::uint64_t tick = 0; clock_.sleep(tick_pause, stop); ++tick) {
    if (state_.runtime.lock()->generation != generation()) return false;
    const bool round_begins = tick % ticks_per_round == 0;
    // Asking the service costs a request, which also renews its lease.
    if ((round_begins || !watched_.tun_active) && !hooks_.core_runs()) return true;
    attempt([&] { sample_traffic(stop); });
    if (round_begins) attempt([&] { refresh_groups(stop); });
  }
  return false;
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
