#include "desktop/proxy/watchdog.h"

#include <future>

#include "base/testing/manual_clock.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/state/testing/fixtures.h"

namespace zelvik::proxy {
namespace {

using account::SeenRequest;
using account::TestReply;

class WatchdogTest : public StateTest {
 protected:
  ~WatchdogTest() override { stop.request_stop(); }

  void start() {
    state.runtime.lock()->api_port = core.port();
    const auto liveness = [this] {
      ++asked;
      return answer.get();
    };
    Watchdog watchdog{state, clock, {liveness, [this] { ++node_changes; }}};
    core_gone =
        std::async(std::launch::async, [this, watchdog]() mutable { return watchdog.run(stop.get_token()); });
    clock.await_sleepers();
  }

  /// Runs one whole tick, and answers the speeds after it.
  std::pair<int, int> tick(std::string traffic = "{}", Duration after = 1s) {
    totals.set(std::move(traffic));
    clock.advance(after);
    clock.await_sleepers();
    const RuntimeState runtime = state.runtime.get();
    return {runtime.up_speed, runtime.down_speed};
  }

  /// Lets the watchdog tick that many times, each after `pause`, and answers whether it has ended.
  bool ticks(int count, Duration pause = 1s) {
    for (; count > 0; --count) {
      clock.advance(pause);
      bool ended = false;
      EXPECT_TRUE(eventually([&] {
        ended = core_gone.wait_for(0s) == std::future_status::ready;
        return ended || clock.sleepers_ahead() > 0;
      }));
      if (ended) return true;
    }
    return false;
  }

  ManualClock clock;
  Guarded<std::string> totals;
  account::TestHttpServer core{[this](const SeenRequest& request) {
    return TestReply{.body = request.target == "/proxies" ? R"({"proxies": {"PROXY": {"now": "a"}}})"
                                                          : totals.get()};
  }};
  Guarded<Liveness> answer{Liveness::runs};
  std::atomic<int> asked = 0;
  int node_changes = 0;
  std::stop_source stop;
  std::future<bool> core_gone;
};

TEST_F(WatchdogTest, SpeedsComeFromTheMeasuredInterval) {
  start();
  EXPECT_EQ(tick(R"({"uploadTotal": 500, "downloadTotal": 500})"), std::pair(0, 0));
  EXPECT_EQ(tick(R"({"uploadTotal": 1500, "downloadTotal": 5500})", 1250ms), std::pair(800, 4000));
  EXPECT_EQ(tick("not JSON"), std::pair(800, 4000));
  EXPECT_EQ(tick(R"({"uploadTotal": 100, "downloadTotal": 7500})"), std::pair(0, 1000));
  EXPECT_EQ(state.runtime.get().up_total, 100u);
}

TEST_F(WatchdogTest, AsksTheServiceOnlyEveryFifthTick) {
  state.runtime.lock()->tun_active = true;
  start();
  for (int count = 0; count < 10; ++count) tick();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(node_changes, 1);
  answer.set(Liveness::gone);
  EXPECT_TRUE(ticks(1)) << "a service that runs no core is believed at once";
  EXPECT_TRUE(core_gone.get());
}

TEST_F(WatchdogTest, AServiceThatDoesNotAnswerIsNotACoreThatQuit) {
  state.runtime.lock()->tun_active = true;
  answer.set(Liveness::unanswered);
  start();
  EXPECT_FALSE(ticks(60));
  EXPECT_EQ(asked, 60) << "asked again at every tick after a miss";

  answer.set(Liveness::runs);
  EXPECT_FALSE(ticks(1));
  answer.set(Liveness::unanswered);
  EXPECT_FALSE(ticks(95)) << "not before the service would have stopped its core for want of a lease";
  EXPECT_TRUE(ticks(1));
  EXPECT_TRUE(core_gone.get());
}

TEST_F(WatchdogTest, TheTimeThatTheComputerSleptIsNotTimeUnanswered) {
  state.runtime.lock()->tun_active = true;
  answer.set(Liveness::unanswered);
  start();
  EXPECT_FALSE(ticks(30));
  EXPECT_FALSE(ticks(1, 8h));
  EXPECT_FALSE(ticks(95));
  EXPECT_TRUE(ticks(1));
}

TEST_F(WatchdogTest, LeavesANewerConnectionAlone) {
  answer.set(Liveness::gone);
  start();
  ++state.runtime.lock()->generation;
  clock.advance(1s);
  EXPECT_FALSE(core_gone.get());
}

}  // namespace
}  // namespace zelvik::proxy
