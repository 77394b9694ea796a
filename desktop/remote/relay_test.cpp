#include "desktop/remote/relay.h"

#include "desktop/remote/testing/fixture.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::remote {
namespace {

using testing::ElementsAre;

class Relay : public RemoteTest {
 protected:
  /// Moves the clock second by second until the next attempt has failed too, and answers how long that took.
  int seconds_until_retry() {
    clock.await_sleepers();
    const std::size_t failures = logged.lines().size();
    int seconds = 0;
    for (; logged.lines().size() == failures; ++seconds) {
      clock.advance(1s);
      clock.await_sleepers();
    }
    return seconds;
  }
};

TEST_F(Relay, AddressComesFromTheVariableOrTheAccount) {
  const platform::ScopedEnv variable{"ZELVIK_RELAY", " wss://relay.example/x// "};
  EXPECT_EQ(relay_url(state), "wss://relay.example/x");
  platform::set_env("ZELVIK_RELAY", "  ");
  EXPECT_EQ(relay_url(state), "wss://api.example/v1/remote");

  const auto failure_with = [&](std::optional<Account> account) {
    state.account.set(std::move(account));
    return error_of([&] { relay_url(state); });
  };
  EXPECT_EQ(failure_with(Account{.endpoints = {"HTTPS://a/"}}), "控制面地址不对：HTTPS://a");
  EXPECT_EQ(failure_with(Account{}), "没有控制面地址");
  EXPECT_EQ(failure_with(std::nullopt), "还没有导入激活码");
}

TEST_F(Relay, RetriesBackOffAndAnUnauthorizedOneWaitsAMinute) {
  refusal.set("连中继超时");
  remote_set_enabled(remote, true);
  std::vector<int> waits(7);
  for (int& wait : waits) wait = seconds_until_retry();
  EXPECT_THAT(waits, ElementsAre(1, 2, 4, 8, 16, 30, 30));
  EXPECT_EQ(status()["error"], "连中继超时");

  refusal.set("中继拒绝了连接（HTTP 401）");
  seconds_until_retry();
  EXPECT_EQ(seconds_until_retry(), 60);
}

TEST_F(Relay, AConnectionThatStoodForAMinuteIsRetriedSoon) {
  refusal.set("连中继超时");
  remote_set_enabled(remote, true);
  for (int attempt = 0; attempt < 3; ++attempt) seconds_until_retry();
  refusal.set(std::nullopt);
  clock.advance(8s);
  await_link();
  EXPECT_EQ(status()["state"], "connecting");

  clock.await_sleepers();
  clock.advance(61s);
  EXPECT_EQ(link->next(30s), (Json{{"t", "ping"}}));
  refusal.set("连中继超时");
  link->hang_up();
  ASSERT_TRUE(eventually([&] { return status()["error"] == "和中继的连接断了" && link.use_count() == 1; }));
  EXPECT_EQ(seconds_until_retry(), 2);
  EXPECT_EQ(seconds_until_retry(), 1);
}

TEST_F(Relay, NonsenseIsIgnoredAndEndsNothing) {
  go_online();
  const std::string from = R"({"t":"from","m":{"k":"e"},"from":)";
  for (const std::string& text : std::vector<std::string>{
           "", "{", "[]", R"({"t":7})", R"({"t":"from"})", "\xFF\xFE", std::string(100'000, '['),
           from + R"("0123456789ABCDEF"})", from + R"("0123456789abcde"})", from + "[]}",
           R"({"t":"from","from":"0123456789abcdef"})", R"({"t":"offline","to":{}})"}) {
    link->deliver(text);
    EXPECT_EQ(link->next(), nullptr) << text;
  }
  EXPECT_EQ(status()["state"], "online");
}

TEST_F(ConnectedTest, TheMainWindowGetsTicksWhileAPhoneIsConnected) {
  clock.await_sleepers(2);
  clock.advance(200ms);
  clock.await_sleepers(2);
  EXPECT_EQ(events.all().back().name, event_name::remote_tick);
  EXPECT_EQ(events.all().back().window, "main");

  phone_says(phone, {{"k", "bye"}});
  clock.advance(200ms);
  EXPECT_TRUE(eventually([&] { return clock.sleepers() == 1; })) << "only the relay's ping is left";
  EXPECT_EQ(events.payloads(event_name::remote_tick).size(), 1u);
}

TEST_F(Relay, KeepAwakeRunsOnlyWhileBothSwitchesAreOn) {
  const auto running = [&] { return remote.runtime.lock()->keep_awake_task.has_value(); };
  remote_set_keep_awake(remote, true);
  EXPECT_FALSE(running());
  remote_set_enabled(remote, true);
  EXPECT_TRUE(running());
  remote_set_enabled(remote, false);
  EXPECT_FALSE(running());
}

}  // namespace
}  // namespace zelvik::remote
