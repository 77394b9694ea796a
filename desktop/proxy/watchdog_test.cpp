/*
 * Runs the watchdog on its own thread against a local HTTP server in the role of the core's
 * control API and a hook in the role of the service. Time is manual: a test sets the answers,
 * advances the clock, and waits until the watchdog sleeps again or has ended. The counters then
 * show how often the service was asked and how often a visible change was announced.
 */
#include "desktop/proxy/watchdog.h"

#include <future>

#include "base/tasks.h"
#include "base/testing/manual_clock.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/state/testing/fixtures.h"

namespace zelvik::proxy {
namespace {

using account::SeenRequest;
using account::TestReply;

class WatchdogTest : public StateTest {
 protected:
  // Both steps come before the members are destroyed: the future waits for `run` to return, and a
  // held question would otherwise loop on.
  ~WatchdogTest() override {
    stop.request_stop();
    hangs = false;
  }

  void start() {
    // The watchdog copies the run-time state when it is constructed, so the port, and `tun_active`
    // where a test needs it, must be set earlier.
    state.runtime.lock()->api_port = core->port();
    const auto liveness = [this] {
      ++asked;
      while (hangs) system_clock().sleep(1ms);
      return answer.get();
    };
    const auto beside = [this](std::function<void()> task) {
      tasks.spawn("service status", std::move(task));
    };
    Watchdog watchdog{state, clock, {liveness, [this] { ++shown_changes; }, beside}};
    core_gone =
        std::async(std::launch::async, [this, watchdog]() mutable { return watchdog.run(stop.get_token()); });
    // Until the watchdog sleeps, advancing the clock could come too early for its first tick.
    clock.await_sleepers();
  }

  /// Runs one whole tick, and answers the speeds after it.
  std::pair<int, int> tick(std::string traffic = "{}", Duration after = 1s) {
    totals.set(std::move(traffic));
    clock.advance(after);
    // Sleeping again means that the tick is complete. A watchdog that ended would not sleep again,
    // so tests that expect an end use `ticks`.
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

  bool core_silent() const { return state.runtime.get().core_silent; }

  ManualClock clock;
  Guarded<std::string> totals;
  Guarded<account::Delivery> delivery{account::Delivery::whole};
  /// Dropped, nothing listens on its port any more.
  std::optional<account::TestHttpServer> core{
      std::in_place, [this](const SeenRequest& request) {
        return TestReply{
            .body = request.target == "/proxies" ? R"({"proxies": {"PROXY": {"now": "a"}}})" : totals.get(),
            .delivery = delivery.get()};
      }};
  Guarded<Liveness> answer{Liveness::runs};
  std::atomic<int> asked = 0;
  std::atomic<int> shown_changes = 0;
  /// The service takes the connection and does not answer until this is false.
  std::atomic<bool> hangs = false;
  std::stop_source stop;
  std::future<bool> core_gone;
  Tasks tasks;
};

TEST_F(WatchdogTest, SpeedsComeFromTheMeasuredInterval) {
  start();
  // The first sample has nothing to be compared with, so no speed is published.
  EXPECT_EQ(tick(R"({"uploadTotal": 500, "downloadTotal": 500})"), std::pair(0, 0));
  // 1000 and 5000 bytes in 1.25 s give 800 and 4000 a second.
  EXPECT_EQ(tick(R"({"uploadTotal": 1500, "downloadTotal": 5500})", 1250ms), std::pair(800, 4000));
  EXPECT_EQ(tick("not JSON"), std::pair(800, 4000));
  // The unreadable reply left no sample, so the interval is 2 s: 7500 − 5500 = 2000 bytes give
  // 1000 a second. The upload total fell, which counts as 0.
  EXPECT_EQ(tick(R"({"uploadTotal": 100, "downloadTotal": 7500})"), std::pair(0, 1000));
  EXPECT_EQ(state.runtime.get().up_total, 100u);
}

TEST_F(WatchdogTest, AsksTheServiceOnlyEveryFifthTick) {
  state.runtime.lock()->tun_active = true;
  start();
  for (int count = 0; count < 10; ++count) tick();
  // Ticks count from 0, so ticks 0 and 5 asked. The one visible change is the node first read at
  // tick 0.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shown_changes, 1);
  answer.set(Liveness::gone);
  EXPECT_TRUE(ticks(1)) << "a service that runs no core is believed at once";
  EXPECT_TRUE(core_gone.get());
}

TEST_F(WatchdogTest, WhileTheServiceDoesNotAnswerTheCoresOwnApiTellsWhetherItRuns) {
  state.runtime.lock()->tun_active = true;
  answer.set(Liveness::unanswered);
  start();
  EXPECT_FALSE(ticks(200)) << "a swamped service, whose core carries the traffic on";
  EXPECT_EQ(asked, 200) << "asked again at every tick, so that the lease is renewed once it can be";
  EXPECT_FALSE(core_silent());

  core.reset();
  EXPECT_TRUE(ticks(1)) << "a refused connection: the core is gone too";
  EXPECT_TRUE(core_gone.get());
  // The refusal is judged before the service is asked, because the tick before had left it
  // unanswered.
  EXPECT_EQ(asked, 200) << "the service, which did not answer a tick ago, is not waited for again";
}

TEST_F(WatchdogTest, AServiceThatHoldsTheQuestionHoldsUpNoTick) {
  state.runtime.lock()->tun_active = true;
  hangs = true;
  start();
  EXPECT_FALSE(ticks(6));
  EXPECT_EQ(asked, 1) << "one question at a time";
  hangs = false;
  // The late answer has to be collected first, and the next question then waits for its round, so
  // this can take several ticks.
  EXPECT_TRUE(eventually([&] { return !ticks(1) && asked == 2; })) << "asked again once it has answered";

  hangs = true;
  // Six ticks are sure to include one that asks, which leaves the service marked as unanswered
  // before the core goes.
  EXPECT_FALSE(ticks(6));
  core.reset();
  EXPECT_TRUE(ticks(1));
}

TEST_F(WatchdogTest, ACoreApiThatRefusesHasTheServiceAskedAtOnce) {
  state.runtime.lock()->tun_active = true;
  start();
  EXPECT_FALSE(ticks(2));
  EXPECT_EQ(asked, 1);
  core.reset();
  // This is tick 2, which would not ask by itself; the refused connection makes it ask.
  EXPECT_FALSE(ticks(1)) << "the service says that its core runs";
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(core_silent());
  answer.set(Liveness::unanswered);
  EXPECT_TRUE(ticks(1)) << "neither the service nor the core's API answers";
}

TEST_F(WatchdogTest, ACoreThatTakesConnectionsAndNeverAnswersIsSilentAndThenGone) {
  state.runtime.lock()->tun_active = true;
  start();
  EXPECT_FALSE(ticks(1));
  // Taken after the first tick, whose node change is already counted.
  const int shown_before = shown_changes;
  delivery.set(account::Delivery::silent);
  EXPECT_FALSE(ticks(1));
  EXPECT_TRUE(core_silent()) << "while the service says that its core runs, the pill is told";
  EXPECT_EQ(shown_changes, shown_before + 1) << "and so is the tray";
  delivery.set(account::Delivery::whole);
  EXPECT_FALSE(ticks(1));
  EXPECT_FALSE(core_silent()) << "and told again once it answers";
  EXPECT_EQ(shown_changes, shown_before + 2);

  answer.set(Liveness::unanswered);
  delivery.set(account::Delivery::silent);
  EXPECT_FALSE(ticks(1)) << "one request that a busy core answers late";
  // The API last answered 1 s before the previous tick, so 6 s have now passed, beyond the limit
  // of 3 + 1 + 1 = 5 s.
  EXPECT_TRUE(ticks(1, 5s));
}

TEST_F(WatchdogTest, LeavesANewerConnectionAlone) {
  answer.set(Liveness::gone);
  start();
  // The generation is compared before the core is judged, so the result is false even though the
  // hook says that the core is gone.
  ++state.runtime.lock()->generation;
  clock.advance(1s);
  EXPECT_FALSE(core_gone.get());
}

}  // namespace
}  // namespace zelvik::proxy
