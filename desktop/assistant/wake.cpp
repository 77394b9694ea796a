#include "desktop/assistant/wake.h"

namespace zelvik::assistant {
namespace {

constexpr std::int64_t ticks_per_second = 10'000'000;
constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;

/// Before this the due time would be negative, which a timer reads as an interval; after that it overflows.
constexpr std::int64_t earliest = -seconds_from_1601_to_1970;
constexpr std::int64_t latest =
    std::numeric_limits<std::int64_t>::max() / ticks_per_second - seconds_from_1601_to_1970;

WakeResult refused(std::string reason) { return {.ok = false, .reason = std::move(reason)}; }

}  // namespace

WakeResult Waker::wake_at(std::optional<std::int64_t> at) {
  const std::scoped_lock lock{mutex_};
  if (!timer_ && !attempt([&] { timer_ = make_timer_(); })) return refused("建不了唤醒定时器");
  timer_->cancel();
  if (!at) return {};

  bool can_wake = false;
  const auto set = [&] { can_wake = timer_->set((*at + seconds_from_1601_to_1970) * ticks_per_second); };
  if (*at < earliest || *at > latest || !attempt(set)) return refused("唤醒定时器没排上");
  return can_wake ? WakeResult{} : refused("no_resume");
}

void assistant_wake_install() { fail("这个系统不需要另外装组件"); }

void assistant_tasks_active(bool) {}

}  // namespace zelvik::assistant
