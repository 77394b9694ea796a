// Time and interruptible sleep, behind an interface so that tests can run long timers at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace zelvik {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;
using Instant = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual Instant now() const = 0;
  virtual std::uint64_t unix_seconds() const = 0;
  /// False when a stop was requested: `while (clock.sleep(5s, stop)) poll();`
  virtual bool sleep(Duration duration, std::stop_token stop = {}) = 0;
};

/// The machine's own clock.
Clock& system_clock();

/// By the machine's own clock, for stamping files and records.
std::uint64_t unix_millis_now();

/// A moment in the local time zone, formatted as by strftime.
std::string local_time_text(const char* format, std::uint64_t unix_seconds = system_clock().unix_seconds());

}  // namespace zelvik
