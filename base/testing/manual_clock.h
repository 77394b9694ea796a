// A clock that moves only when the test says so.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>

#include "base/clock.h"

namespace zelvik {

class ManualClock final : public Clock {
 public:
  static constexpr std::uint64_t start_unix_seconds = 1'800'000'000;

  Instant now() const override { return Instant{elapsed()}; }

  std::uint64_t unix_seconds() const override {
    return start_unix_seconds + static_cast<std::uint64_t>(elapsed() / 1s);
  }

  bool sleep(Duration duration, std::stop_token stop = {}) override {
    std::unique_lock lock{mutex_};
    const auto alarm = alarms_.insert(elapsed_ + duration);
    changed_.notify_all();
    changed_.wait(lock, stop, [&] { return elapsed_ >= *alarm; });
    alarms_.erase(alarm);
    return !stop.stop_requested();
  }

  void advance(Duration duration) {
    std::scoped_lock lock{mutex_};
    elapsed_ += duration;
    changed_.notify_all();
  }

  /// Waits until that many threads sleep towards a time that has not come yet.
  void await_sleepers(std::ptrdiff_t count = 1) {
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [&] { return std::distance(alarms_.upper_bound(elapsed_), alarms_.end()) >= count; });
  }

  /// Those that sleep towards a time that has not come yet.
  std::ptrdiff_t sleepers_ahead() const {
    std::scoped_lock lock{mutex_};
    return std::distance(alarms_.upper_bound(elapsed_), alarms_.end());
  }

  std::size_t sleepers() const {
    std::scoped_lock lock{mutex_};
    return alarms_.size();
  }

 private:
  Duration elapsed() const {
    std::scoped_lock lock{mutex_};
    return elapsed_;
  }

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  Duration elapsed_{};
  std::multiset<Duration> alarms_;
};

}  // namespace zelvik
