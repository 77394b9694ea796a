/*
 * Checks get_status() both on the struct and in its encoded form, which is what the page receives.
 */
#include "desktop/commands/status_snapshot.h"

#include "desktop/state/testing/fixtures.h"

namespace zelvik::commands {
namespace {

using StatusTest = StateTest;

// With nothing running the port is 0, so the default from the settings shows. Once 17891 runs, it
// wins.
TEST_F(StatusTest, ShowsTheRunningPortAndNeverTheSecret) {
  EXPECT_EQ(get_status(state).mixed_port, DEFAULT_MIXED_PORT);
  state.runtime.set({.mixed_port = 17891, .api_secret = "hush"});

  const OrderedJson status = encode(get_status(state));
  EXPECT_EQ(status["mixed_port"], 17891);
  EXPECT_THAT(compact(status), testing::Not(testing::HasSubstr("hush")));
}

// Without a core_mode the setting shows. With core_mode rule, "rule" shows although the setting is
// still global.
TEST_F(StatusTest, ShowsTheModeInUseAndWhatIsPending) {
  state.settings.update([](Settings& settings) { settings.mode = RoutingMode::global; });
  EXPECT_EQ(encode(get_status(state))["mode"], "global");
  state.runtime.set(
      {.core_mode = RoutingMode::rule, .mode_pending = RoutingMode::global, .node_pending = "A"});

  const OrderedJson status = encode(get_status(state));
  EXPECT_EQ(status["mode"], "rule");
  EXPECT_EQ(status["mode_pending"], "global");
  EXPECT_EQ(status["node_pending"], "A");
}

// The program's own version as the minimum is not outdated, as the comparison is strict. Two
// parts, four parts or a leading "v" do not parse and so demand nothing.
TEST_F(StatusTest, IsOutdatedOnlyBelowAMinimumThatParses) {
  const std::pair<const char*, bool> cases[] = {
      {"99.0.0", true},  {" 99.0.0-beta ", true}, {"1.10.0", true},    {product::version, false},
      {"1.0.99", false}, {"99.0", false},         {"99.0.0.1", false}, {"v99.0.0", false},
  };
  for (const auto& [minimum, outdated] : cases) {
    state.profile.set(CachedProfile{{.min_version = minimum}});
    EXPECT_EQ(get_status(state).outdated, outdated) << minimum;
  }
}

}  // namespace
}  // namespace zelvik::commands
