#include "base/log.h"
#include "base/tcp.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/proxy/testing/connection_fixture.h"
#include "platform/testing/scoped_env.h"

namespace zelvik::proxy {
namespace {

using enum ConnectionPhase;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;
using testing::StartsWith;

class ConnectionTest : public ConnectionFixture {
 protected:
  void expect_nothing_left(ConnectionPhase phase) {
    EXPECT_EQ(runtime().phase, phase);
    EXPECT_EQ(system_proxy, 0);
    EXPECT_FALSE(has_file("sysproxy.on"));
    EXPECT_EQ(kill_cores(), 0u);
  }

  std::string core_mode() {
    return core_api_request(core_api_endpoint(state), 30s, "GET", "/configs").at("mode").get<std::string>();
  }
};

TEST_F(ConnectionTest, ConnectsOnceAndLeavesNothingBehind) {
  connection.apply_mode(RoutingMode::global);
  announced.set({});
  connection.start_connection();
  const RuntimeState up = runtime();
  EXPECT_EQ(system_proxy, up.mixed_port);
  EXPECT_TRUE(up.sysproxy && has_file("sysproxy.on"));
  EXPECT_EQ(up.core_version, "1.13.2");
  EXPECT_EQ(core_mode(), "Global");

  connection.start_connection();
  EXPECT_EQ(runtime().api_secret, up.api_secret);

  connection.reconnect_on_profile_change();
  EXPECT_NE(runtime().api_secret, up.api_secret);
  connection.stop_connection();
  connection.reconnect_on_profile_change();
  expect_nothing_left(idle);
  EXPECT_THAT(announced.get(), ElementsAre(connecting, connected, disconnecting, idle, connecting, connected,
                                           disconnecting, idle));
}

TEST_F(ConnectionTest, ATakenPortAndABadRuleSetDoNotFailTheConnect) {
  const account::TestHttpServer portal{{account::TestReply{.body = "<html>"}}};
  const TcpListener taken{find_free_port(state.settings.snapshot().mixed_port)};
  give_profile(fmt::format(R"({{"route": {{"rule_set": [{{"type": "remote", "tag": "cn", "url": "{}"}}]}}}})",
                           portal.url("/cn.srs")));
  connection.start_connection();
  EXPECT_GT(runtime().mixed_port, taken.port());
  EXPECT_GT(runtime().api_port, runtime().mixed_port);
  EXPECT_FALSE(has_file("rulesets/v4/cn.srs"));
  EXPECT_THAT(logged.lines(), Contains(R"(rule-sets with no local copy, downloading before start: ["cn"])"));
  // The refresh tries again, through the line and then directly.
  EXPECT_TRUE(ticks_until([&] { return portal.requests().size() == 3; }));
}

TEST_F(ConnectionTest, TheCoreReadsOurCopyOfASourceRuleSetAsSource) {
  give_profile(
      R"({"route": {"rule_set": [{"type": "remote", "tag": "ads", "url": "https://rules.example/ads.json"}]}})");
  platform::create_folder(rule_set_copies(dir.path(), "1.13.2"));
  platform::write_file(rule_set_copies(dir.path(), "1.13.2") / "ads.srs",
                       R"({"version": 2, "rules": [{"domain": ["ads.example"]}]})");
  connection.start_connection();
  EXPECT_EQ(runtime().phase, connected);
}

TEST_F(ConnectionTest, ACopyThatTheCoreCannotReadIsRefusedInWordsBeforeItRuns) {
  give_profile(
      R"({"route": {"rule_set": [{"type": "remote", "tag": "cn", "url": "https://rules.example/cn.srs"}]}})");
  const fs::path copies_of_this_core = rule_set_copies(dir.path(), "1.13.2");
  platform::create_folder(copies_of_this_core);
  const std::pair<std::string, std::string> copies[] = {
      {std::string{"SRS\x05", 4},
       "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：规则集 cn.srs 是第 5 "
       "版格式，sing-box "},
      {"<html>", "服务器下发的线路配置里有不允许的内容，请联系客服：规则集 cn.srs 的内容不是 binary 格式"},
  };
  for (const auto& [bytes, refusal] : copies) {
    platform::write_file(copies_of_this_core / "cn.srs", bytes);
    EXPECT_THAT(connect_error(), StartsWith(refusal));
    EXPECT_FALSE(has_file("config.json"));
    expect_nothing_left(error);
  }
}

TEST_F(ConnectionTest, AnAccountThatCannotConnectIsToldWhy) {
  const std::pair<std::optional<CachedProfile>, const char*> cases[] = {
      {std::nullopt, "请先导入激活码"},
      {CachedProfile{{.blocked_reason = "expired"}}, "线路还没开通或已到期：在 设置 → 账户 里开通"},
      {CachedProfile{{.blocked_reason = "no_nodes"}}, "当前账号没有可用线路，请联系管理员"},
      {CachedProfile{}, "配置缺少 singbox 段"},
  };
  for (const auto& [profile, text] : cases) {
    state.profile.set(profile);
    EXPECT_EQ(connect_error(), text);
    EXPECT_EQ(runtime().error, text);
  }
  connection.stop_connection();
  EXPECT_EQ(runtime().error, std::nullopt);
}

TEST_F(ConnectionTest, ACoreThatWillNotStartIsQuoted) {
  give_profile(R"({"outbounds": [{"type": "selector", "tag": "PROXY", "outbounds": ["pigeon"]}]})");
  EXPECT_THAT(connect_error(), AllOf(StartsWith("配置校验失败（sing-box 1.13.2）："),
                                     HasSubstr("outbound not found: pigeon")));
  expect_nothing_left(error);
  {
    const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"version": "1.11.3"})"};
    EXPECT_THAT(connect_error(), StartsWith("配置校验失败（sing-box 1.11.3，本程序只支持 1.12 和 1.13）："));
    EXPECT_THAT(logged.lines(), Contains(R"(core 1.11.3 is outside the supported lines ["1.12", "1.13"])"));
    EXPECT_THAT(logged.lines(), Contains(StartsWith("connect failed: 配置校验失败（sing-box 1.11.3，")));
  }

  give_profile();
  {
    const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"run": "die"})"};
    EXPECT_EQ(connect_error(), "内核启动失败（sing-box 1.13.2）");
    // What the core itself said, for a detail: not our own lines, such as its process id.
    EXPECT_THAT(runtime().error_cause, Optional(StartsWith("FATAL[0000] start service: told to die")));
    EXPECT_THAT(logged.lines(), Contains(StartsWith("core started, pid")));
  }
  expect_nothing_left(error);

  fs::remove(machine.program(core_program_name));
  EXPECT_EQ(connect_error(),
            fmt::format("内核文件缺失：{}（请重新安装）", machine.program(core_program_name)));
}

TEST_F(ConnectionTest, AProfileThatWouldStartAProgramIsRefusedBeforeAnythingIsWritten) {
  give_profile(
      R"({"outbounds": [{"type": "tor", "tag": "PROXY", "executable_path": "C:\\Windows\\calc.exe"}]})");
  EXPECT_THAT(connect_error(),
              StartsWith("服务器下发的线路配置里有不允许的内容，请联系客服：配置里不允许 tor"));
  EXPECT_FALSE(has_file("config.json"));
  expect_nothing_left(error);
}

TEST_F(ConnectionTest, ACoreThatNeverAnswersIsGivenUp) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"run": "stall"})"};
  auto failure = std::async(std::launch::async, [&] { return connect_error(); });
  ASSERT_TRUE(eventually([&] { return runtime().phase == connecting; }));
  log::warn("a warning of the assistant's");
  ASSERT_TRUE(ticks_until([&] { return runtime().phase == error; }));
  EXPECT_EQ(failure.get(), "内核启动超时（内核 15 秒无输出）");
  EXPECT_EQ(runtime().error_cause, std::nullopt) << "the core said nothing; what others said is no cause";
  expect_nothing_left(error);
}

TEST_F(ConnectionTest, TheExitDoesNotWaitForAStalledConnect) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"run": "stall"})"};
  auto failure = std::async(std::launch::async, [&] { return connect_error(); });
  ASSERT_TRUE(eventually([&] { return runtime().phase == connecting; }));
  connection.shut_down();
  give_profile();
  EXPECT_EQ(connect_error(), failure.get());
  expect_nothing_left(idle);
}

TEST_F(ConnectionTest, ACoreThatDiesTakesTheSystemProxyWithIt) {
  connection.start_connection();
  ASSERT_EQ(kill_cores(), 1u);
  ASSERT_TRUE(ticks_until([&] { return runtime().phase == error; }));
  EXPECT_EQ(runtime().error, "内核意外退出了，网络已断开。点「连接」再连一次；总是这样就联系管理员");
  ASSERT_TRUE(eventually([&] { return system_proxy == 0 && !has_file("sysproxy.on"); }));
  expect_nothing_left(error);
}

TEST_F(ConnectionTest, AHalfSetSystemProxyIsSwitchedOffAgain) {
  machine.enable_system_proxy = [&](std::uint16_t port) {
    system_proxy = port;
    fail("reg 失败");
  };
  EXPECT_EQ(connect_error(), "reg 失败");
  expect_nothing_left(error);
}

TEST_F(ConnectionTest, TheMarkerStaysUntilTheSystemProxyIsReallyOff) {
  connection.start_connection();
  const auto switch_off = std::exchange(machine.disable_system_proxy, [] { fail("denied"); });
  connection.stop_connection();
  connection.clean_up_previous_run();
  EXPECT_TRUE(has_file("sysproxy.on"));
  EXPECT_THAT(logged.lines(),
              testing::IsSupersetOf({"disable system proxy failed: denied", "cleanup failed: denied"}));

  machine.disable_system_proxy = switch_off;
  connection.stop_connection();
  expect_nothing_left(idle);
}

TEST_F(ConnectionTest, AutoConnectNeedsTheSettingAndAnAccountInGoodStanding) {
  state.settings.update([](Settings& settings) { settings.auto_connect = false; });
  connection.resume();
  state.settings.update([](Settings& settings) { settings.auto_connect = true; });
  state.profile.set(CachedProfile{{.blocked_reason = "disabled"}});
  connection.resume();
  EXPECT_THAT(announced.get(), testing::IsEmpty());
  give_profile();
  connection.resume();
  EXPECT_EQ(runtime().phase, connected);
}

TEST_F(ConnectionTest, AModeThatTheCoreRefusesIsNotKept) {
  give_profile(R"({"route": {"rules": []}})");
  connection.start_connection();
  EXPECT_EQ(error_of([&] { connection.apply_mode(RoutingMode::global); }),
            "服务器下发的线路配置不支持「全局代理」，模式还是「智能分流」；请联系客服");
  EXPECT_EQ(state.settings.snapshot().mode, RoutingMode::rule);
  EXPECT_THAT(logged.lines(), Contains(StartsWith("换模式 Global：内核没有切到 Global：它现在是 Rule")));

  // Stored while disconnected, it costs a warning but not the connection.
  connection.stop_connection();
  connection.apply_mode(RoutingMode::global);
  connection.start_connection();
  EXPECT_THAT(logged.lines(), Contains(StartsWith("连上了，但模式没设成 Global：")));
}

TEST_F(ConnectionTest, NodesAreChosenAndMeasured) {
  EXPECT_EQ(error_of([&] { connection.select_node("香港"); }), "尚未连接");
  connection.start_connection();
  EXPECT_TRUE(connection.select_node("香港"));
  EXPECT_EQ(error_of([&] { connection.select_node("火星"); }),
            "代理内核没有换到「火星」，线路没变；稍等一会儿再试，一直不行就断开后重新连接");
  EXPECT_THAT(logged.lines(), Contains(StartsWith("换线路 火星：内核 API PUT /proxies/PROXY: ")));
  EXPECT_EQ(runtime().node, "香港");

  // The core reports 东京 only as AUTO.
  EXPECT_EQ(connection.test_latency(), (GroupDelays{{"AUTO", 60}, {"东京", 60}, {"香港", 80}}));
  EXPECT_EQ(runtime().nodes, (std::vector<NodeDelay>{{"东京", 60}, {"香港", 80}, {"dead", {}}}));
}

// The core is stopped or busy, gets to the request after the desktop gave up on it, and makes it. Until
// then the node in use is shown with the one pending; a disconnect ends the wait.
TEST_F(ConnectionTest, ANodeChoiceTheCoreAnswersTooLateIsShownPendingUntilTheCoreHasMadeIt) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"slow_select": 6000})"};
  connection.start_connection();
  const std::optional<std::string> before = runtime().node;
  ASSERT_NE(before, "香港");
  EXPECT_FALSE(connection.select_node("香港"));
  EXPECT_EQ(runtime().node, before);
  EXPECT_EQ(runtime().node_pending, "香港");
  EXPECT_TRUE(eventually([&] { return !runtime().node_pending; }));
  EXPECT_EQ(runtime().node, "香港");

  EXPECT_FALSE(connection.select_node("东京"));
  connection.stop_connection();
  EXPECT_EQ(runtime().node_pending, std::nullopt);
}

// The same for the mode. The stored mode is the one asked for, the status shows the one in use.
TEST_F(ConnectionTest, AModeChangeTheCoreAnswersTooLateIsShownPendingUntilTheCoreHasMadeIt) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"slow_mode": 6000})"};
  connection.start_connection();
  EXPECT_FALSE(connection.apply_mode(RoutingMode::global));
  EXPECT_EQ(mode_in_use(runtime(), state.settings.snapshot().mode), RoutingMode::rule);
  EXPECT_EQ(runtime().mode_pending, RoutingMode::global);
  EXPECT_EQ(state.settings.snapshot().mode, RoutingMode::global);
  EXPECT_TRUE(eventually([&] { return !runtime().mode_pending; }));
  EXPECT_EQ(runtime().core_mode, RoutingMode::global);
  EXPECT_EQ(core_mode(), "Global");
  EXPECT_THAT(logged.lines(), Contains("换模式 Global：内核还没有回应"));
}

// 全局代理 goes unanswered, and 智能分流 is chosen while the core still has it in hand: the core takes
// the first late, and is then asked for the second, which is the one it ends with.
TEST_F(ConnectionTest, OfOverlappingChangesOfModeTheLastOneAskedForStays) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"slow_mode": 6000})"};
  connection.start_connection();
  EXPECT_FALSE(connection.apply_mode(RoutingMode::global));
  EXPECT_FALSE(connection.apply_mode(RoutingMode::rule));
  EXPECT_EQ(runtime().mode_pending, RoutingMode::rule);
  EXPECT_TRUE(eventually([&] { return !runtime().mode_pending; }));
  EXPECT_EQ(core_mode(), "Rule");
  EXPECT_EQ(runtime().core_mode, RoutingMode::rule);
  EXPECT_EQ(state.settings.snapshot().mode, RoutingMode::rule);
}

TEST(Ports, TheLastPortIsTakenOnTrustAndTheApiGoesElsewhere) {
  const Session session = new_session(65'535);
  EXPECT_EQ(session.mixed_port, 65'535);
  EXPECT_GE(session.api_port, DEFAULT_MIXED_PORT);
}

}  // namespace
}  // namespace zelvik::proxy
