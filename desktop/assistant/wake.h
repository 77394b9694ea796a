// Waking the computer for the next scheduled task.
#pragma once

#include <functional>
#include <mutex>

#include "base/record.h"
#include "platform/wake_timer.h"

namespace zelvik::assistant {

struct WakeResult {
  bool ok = true;
  std::string how = "timer";
  std::optional<std::string> reason;

  static constexpr auto record() {
    return Record{"WakeResult", field("ok", &WakeResult::ok), field("how", &WakeResult::how),
                  field("reason", &WakeResult::reason)};
  }
};

class Waker {
 public:
  using MakeTimer = std::function<std::unique_ptr<platform::WakeTimer>()>;

  explicit Waker(MakeTimer make_timer = platform::WakeTimer::create) : make_timer_{std::move(make_timer)} {}

  /// Replaces the pending time by `at`, in Unix seconds, or by none.
  WakeResult wake_at(std::optional<std::int64_t> at);

 private:
  const MakeTimer make_timer_;
  std::mutex mutex_;
  std::unique_ptr<platform::WakeTimer> timer_;
};

// The front end also serves systems where waking takes a helper and a notice. Windows needs neither.
void assistant_wake_install();
void assistant_tasks_active(bool on);

}  // namespace zelvik::assistant
