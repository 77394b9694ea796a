/*
 * Checks both time limits of wait_until_ready without real waiting, using a clock whose sleeps
 * only add to a counter. The fake core never answers and never ends, and its last line changes
 * every second until talks_for is reached.
 */
#include "desktop/proxy/readiness.h"

#include "base/testing/helpers.h"

namespace zelvik::proxy {
namespace {

/// Every sleep is over at once.
struct SkippingClock final : Clock {
  Instant now() const override { return Instant{elapsed}; }
  std::uint64_t unix_seconds() const override { return 0; }
  bool sleep(Duration duration, std::stop_token) override {
    elapsed += duration;
    return true;
  }

  Duration elapsed{};
};

TEST(Readiness, ACoreHasFifteenSecondsAfterItsLastLineAndTwoMinutesInAll) {
  // Pauses of 25, 50, 100 and then 200 ms first pass 15 s at 15.175 s; dividing by 1s drops the
  // fraction.
  const std::tuple<Duration, const char*, std::int64_t> cases[] = {
      {0s, "内核启动超时（内核 15 秒无输出）: starting\n0", 15},
      {40s, "内核启动超时（内核 15 秒无输出）: starting\n40", 55},
      {1h, "内核启动超时（已等待 120 秒）: starting\n120", 120},
  };
  for (const auto& [talks_for, text, seconds] : cases) {
    SkippingClock clock;
    const auto last_lines = [&, talks_for = talks_for] {
      return std::vector<std::string>{"starting", std::to_string(std::min(clock.elapsed, talks_for) / 1s)};
    };
    const StartingCore core{"sing-box 1.13.2", [] { return false; }, [] { return true; }, last_lines};
    EXPECT_EQ(chain_of_failure([&] { wait_until_ready(core, clock, {}); }), text);
    EXPECT_EQ(clock.elapsed / 1s, seconds);
  }
}

}  // namespace
}  // namespace zelvik::proxy
