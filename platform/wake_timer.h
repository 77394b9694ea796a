// A timer that brings the computer out of sleep.
#pragma once

#include <cstdint>
#include <memory>

namespace zelvik::platform {

class WakeTimer {
 public:
  static std::unique_ptr<WakeTimer> create();

  virtual ~WakeTimer() = default;

  virtual void cancel() = 0;
  /// `due_time` counts tenths of a microsecond since 1601, and must not be negative. False when this
  /// computer cannot be woken by a timer.
  virtual bool set(std::int64_t due_time) = 0;
};

}  // namespace zelvik::platform
