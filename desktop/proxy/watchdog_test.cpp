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
    Watchdog watchdog{state, clock, {[this] { return --liveness_answers >= 0; }, [this] { ++node_changes; }}};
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

  ManualClock clock;
  Guarded<std::string> totals;
  account::TestHttpServer core{[this](const SeenRequest& request) {
    return TestReply{.body = request.target == "/proxies" ? R"({"proxies": {"PROXY": {"now": "a"}}})"
                                                          : totals.get()};
  }};
  int liveness_answers = 100;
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
  liveness_answers = 2;
  start();
  for (int count = 0; count < 10; ++count) tick();
  EXPECT_EQ(node_changes, 1);
  clock.advance(1s);
  EXPECT_TRUE(core_gone.get());
}

TEST_F(WatchdogTest, LeavesANewerConnectionAlone) {
  liveness_answers = 0;
  start();
  ++state.runtime.lock()->generation;
  clock.advance(1s);
  EXPECT_FALSE(core_gone.get());
}

}  // namespace
}  // namespace zelvik::proxy
