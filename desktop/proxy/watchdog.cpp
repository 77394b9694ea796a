#include "desktop/proxy/watchdog.h"

#include "base/log.h"
#include "desktop/proxy/clash.h"

namespace zelvik::proxy {
namespace {

constexpr Duration tick_pause = 1s;
constexpr std::uint64_t ticks_per_round = 5;
constexpr Duration traffic_limit = 3s;
constexpr std::chrono::duration<double> shortest_interval = 200ms;
/// The service answers within milliseconds unless something keeps it busy, and a later answer still counts.
constexpr Duration longest_service_wait = 500ms;
/// A core that is slow for a moment is not yet a core that is gone: a control API that takes the connection
/// and does not answer counts as gone once it has been silent for longer than a whole tick.
constexpr Duration longest_silence = traffic_limit + tick_pause + 1s;

/// A total that went down means that the core began to count afresh.
std::uint64_t speed(std::uint64_t total, std::uint64_t previous_total,
                    std::chrono::duration<double> interval) {
  constexpr double fastest = 0x1p63;
  const double bytes = total - std::min(previous_total, total);
  return std::min(bytes / std::max(interval, shortest_interval).count(), fastest);
}

bool neither_answers() {
  log::error("neither the service nor the core's control API answers");
  return true;
}

}  // namespace

Watchdog::Watchdog(AppState& state, Clock& clock, Hooks hooks)
    : state_{state}, clock_{clock}, hooks_{std::move(hooks)}, watched_{state.runtime.get()} {}

bool Watchdog::run(std::stop_token stop) {
  core_answered_ = clock_.now();
  for (std::uint64_t tick = 0; clock_.sleep(tick_pause, stop); ++tick) {
    if (state_.runtime.lock()->generation != generation()) return false;
    const CoreApi core_api = sample_traffic(stop);
    if (core_gone(tick, core_api)) return true;
    if (tick % ticks_per_round == 0) attempt([&] { refresh_groups(stop); });
  }
  return false;
}

// The service knows whether its core runs, and asking it renews its lease. It is asked once a round; at
// every tick while it does not answer, so that the lease is renewed as soon as it can be reached again;
// and at once when the core's control API does not answer. A service may be swamped or slow while its core
// carries the traffic on, so where it cannot say, the core's control API decides: an answer proves that
// the core runs, and a refusal that it does not.
bool Watchdog::core_gone(std::uint64_t tick, CoreApi core_api) {
  if (!watched_.tun_active) return hooks_.core_runs() == Liveness::gone;
  // It did not answer a tick ago, so it is not waited for again first.
  if (unanswered_ && core_api_gone(core_api)) return neither_answers();
  if (tick % ticks_per_round != 0 && !unanswered_ && core_api == CoreApi::answered) return false;
  switch (ask_service()) {
    case Liveness::runs:
      if (std::exchange(unanswered_, false)) log::info("the service answers again");
      return false;
    case Liveness::gone: return true;
    case Liveness::unanswered: break;
  }
  if (!std::exchange(unanswered_, true)) log::warn("the service did not answer; the core's own API tells");
  return core_api_gone(core_api) && neither_answers();
}

Liveness Watchdog::ask_service() {
  if (!asking_) {
    const auto answer = std::make_shared<std::promise<Liveness>>();
    asking_ = answer->get_future().share();
    hooks_.beside([answer, ask = hooks_.core_runs] { answer->set_value(ask()); });
  }
  if (asking_->wait_for(longest_service_wait) != std::future_status::ready) return Liveness::unanswered;
  try {
    return std::exchange(asking_, std::nullopt)->get();
  } catch (const std::exception&) {
    return Liveness::unanswered;  // The question was never asked: the program is closing.
  }
}

bool Watchdog::core_api_gone(CoreApi core_api) const {
  return core_api == CoreApi::refused ||
         (core_api == CoreApi::silent && clock_.now() - core_answered_ >= longest_silence);
}

Watchdog::CoreApi Watchdog::sample_traffic(std::stop_token stop) {
  Json totals;
  const auto silent = [&](CoreApi outcome) {
    set_core_silent(true);
    return outcome;
  };
  try {
    totals = core_api_request(endpoint(), traffic_limit, "GET", "/connections", {}, stop);
  } catch (const CoreApiRefused&) {
    return silent(CoreApi::refused);
  } catch (const CoreApiSilent&) {
    return silent(CoreApi::silent);
  } catch (const std::exception&) {
    return CoreApi::unknown;  // Says nothing about the core: a reply we cannot read, or a stop request.
  }
  core_answered_ = clock_.now();
  const TrafficSample sample{unsigned_at(totals, "uploadTotal").value_or(0),
                             unsigned_at(totals, "downloadTotal").value_or(0), core_answered_};
  const auto before = std::exchange(previous_, sample);
  set_core_silent(false);
  publish([&](RuntimeState& runtime) {
    if (!before) return;
    runtime.up_speed = speed(sample.uploaded, before->uploaded, sample.taken - before->taken);
    runtime.down_speed = speed(sample.downloaded, before->downloaded, sample.taken - before->taken);
    runtime.up_total = sample.uploaded;
    runtime.down_total = sample.downloaded;
  });
  return CoreApi::answered;
}

void Watchdog::refresh_groups(std::stop_token stop) {
  const ProxyGroups groups = read_proxy_groups(endpoint(), stop);
  bool changed = false;
  publish([&](RuntimeState& runtime) {
    changed = runtime.node != groups.now || runtime.auto_now != groups.auto_now;
    show_groups(runtime, groups);
  });
  if (changed) hooks_.on_shown_change();
}

void Watchdog::set_core_silent(bool silent) {
  bool changed = false;
  publish([&](RuntimeState& runtime) { changed = std::exchange(runtime.core_silent, silent) != silent; });
  if (changed) hooks_.on_shown_change();
}

void Watchdog::publish(const std::function<void(RuntimeState&)>& change) {
  const auto runtime = state_.runtime.lock();
  if (runtime->generation == generation()) change(*runtime);
}

}  // namespace zelvik::proxy
