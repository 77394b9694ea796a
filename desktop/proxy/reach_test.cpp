/*
 * Runs probe_reach against local HTTP servers and unreachable addresses to pin down what counts as
 * reachable and which route is taken. Both tests fill machine.hosts.reach_targets first; the
 * second also changes the port and phase in state.runtime, on which the route depends.
 */
#include "desktop/proxy/reach.h"

#include "base/testing/manual_clock.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/state/testing/fixtures.h"

namespace zelvik::proxy {
namespace {

using namespace account;

class ReachTest : public StateTest {
 protected:
  ManualClock clock;
  Machine machine{clock};
};

TEST_F(ReachTest, AnyAnswerCountsAndEachFailureIsNamed) {
  // The redirect points to an unreachable address, so ok can only mean that the 302 itself counts
  // as the answer.
  const TestHttpServer moved{{TestReply{.status = 302, .headers = {{"Location", unreachable_url()}}}}};
  const TestHttpServer forged{{TestReply{}}, Security::untrusted_tls};
  machine.hosts.reach_targets = {
      {"moved", moved.url("/")}, {"forged", forged.url("/")}, {"closed", unreachable_url()}};
  EXPECT_EQ(encode(probe_reach(state, machine)),
            parse_ordered_json(R"({"via": "direct", "at": 1800000000, "items": [
    {"id": "moved", "ok": true, "ms": 0, "error": null},
    {"id": "forged", "ok": false, "ms": null, "error": "安全连接失败"},
    {"id": "closed", "ok": false, "ms": null, "error": "连不上"}]})"));
}

TEST_F(ReachTest, GoesThroughTheLineOnlyWhileConnected) {
  const TestHttpServer line{{TestReply{.status = 204}}};
  machine.hosts.reach_targets = {{"site", unreachable_url()}};
  state.runtime.lock()->mixed_port = line.port();
  // A port alone is not enough: before the phase is connected, the probe goes direct and fails.
  EXPECT_FALSE(probe_reach(state, machine).items.at(0).ok);

  state.runtime.lock()->phase = ConnectionPhase::connected;
  const ReachReport report = probe_reach(state, machine);
  // The target is still unreachable, so this success comes from the line's 204.
  EXPECT_TRUE(report.items.at(0).ok);
  EXPECT_EQ(report.via, "line");
}

}  // namespace
}  // namespace zelvik::proxy
