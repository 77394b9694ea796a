#include "desktop/assistant/wake.h"

#include <gmock/gmock.h>

#include "base/clock.h"

namespace zelvik::assistant {
namespace {

struct RecordingTimer final : platform::WakeTimer {
  explicit RecordingTimer(std::optional<std::int64_t>& due) : due{due} {}
  void cancel() override { due.reset(); }
  bool set(std::int64_t due_time) override {
    due = due_time;
    return true;
  }
  std::optional<std::int64_t>& due;
};

TEST(Waker, SetsOnlyATimeThatATimerCanHold) {
  std::optional<std::int64_t> due;
  Waker waker{[&] { return std::make_unique<RecordingTimer>(due); }};
  const std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> cases[]{
      {0, 116'444'736'000'000'000},
      {std::nullopt, std::nullopt},
      {910'692'730'085, 9'223'372'036'850'000'000},
      {910'692'730'086, std::nullopt},
      {-11'644'473'600, 0},
      {-11'644'473'601, std::nullopt},
      {std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const auto& [at, expected] : cases) {
    EXPECT_EQ(waker.wake_at(at).ok, !at || expected);
    EXPECT_EQ(due, expected);
  }
}

TEST(Waker, TriesAgainToMakeItsTimerAndTheSystemsOwnTakesATime) {
  bool available = false;
  Waker waker{[&] {
    if (!available) fail("no handles left");
    return platform::WakeTimer::create();
  }};
  EXPECT_EQ(compact(encode(waker.wake_at(0))), R"({"ok":false,"how":"timer","reason":"建不了唤醒定时器"})");

  available = true;
  const auto in_an_hour = static_cast<std::int64_t>(system_clock().unix_seconds() + 3600);
  EXPECT_THAT(waker.wake_at(in_an_hour).reason,
              testing::AnyOf(std::nullopt, testing::Optional(testing::StrEq("no_resume"))));
  EXPECT_TRUE(waker.wake_at(std::nullopt).ok);
}

}  // namespace
}  // namespace zelvik::assistant
