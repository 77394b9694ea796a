/*
 * Checks that tasks run side by side, and that destroying their owner stops them and waits for
 * them.
 */
#include "base/tasks.h"

#include <atomic>

#include "base/testing/helpers.h"

namespace zelvik {
namespace {

TEST(Tasks, SlowOnesStarveNoOtherAndAllEndWithTheirOwner) {
  constexpr int count = 40;
  std::atomic<int> started = 0, ended = 0;
  {
    Tasks tasks;
    for (int index = 0; index < count; ++index) {
      tasks.spawn("sleeper", [&](std::stop_token stop) {
        ++started;
        system_clock().sleep(1h, stop);
        ++ended;
      });
    }
    // Each task sleeps for an hour unless stopped, so all can have started only if each has its
    // own thread.
    EXPECT_TRUE(eventually([&] { return started == count; }));
    EXPECT_EQ(ended, 0);
  }
  EXPECT_EQ(ended, count);
}

TEST(Tasks, AFailureIsLoggedWithItsCauses) {
  const CapturedLog logged;
  // The temporary is destroyed at the semicolon, which waits for the task.
  Tasks{}.spawn("sync", [] { with_context("outer", [] { fail("inner"); }); });
  EXPECT_THAT(logged.lines(), testing::ElementsAre("sync failed: outer: inner"));
}

}  // namespace
}  // namespace zelvik
