#include "base/clock.h"

#include <fmt/chrono.h>

#include <condition_variable>
#include <ctime>

namespace zelvik {
namespace {

class SystemClock final : public Clock {
 public:
  Instant now() const override { return std::chrono::steady_clock::now(); }

  std::uint64_t unix_seconds() const override {
    return static_cast<std::uint64_t>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
  }

  bool sleep(Duration duration, std::stop_token stop) override {
    std::mutex mutex;
    std::unique_lock lock{mutex};
    std::condition_variable_any{}.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

std::uint64_t unix_millis_now() {
  return std::chrono::duration_cast<Duration>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string local_time_text(const char* format, std::uint64_t unix_seconds) {
  const std::tm local = fmt::localtime(static_cast<std::time_t>(unix_seconds));
  char text[64];
  return {text, std::strftime(text, sizeof text, format, &local)};
}

}  // namespace zelvik
