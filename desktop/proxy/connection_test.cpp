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
  EXPECT_FALSE(has_file("rulesets/cn.srs"));
  EXPECT_THAT(logged.lines(), Contains(R"(rule-sets with no local copy, downloading before start: ["cn"])"));
  // The refresh tries again, through the line and then directly.
  EXPECT_TRUE(ticks_until([&] { return portal.requests().size() == 3; }));
}

TEST_F(ConnectionTest, TheCoreReadsOurCopyOfASourceRuleSetAsSource) {
  give_profile(
      R"({"route": {"rule_set": [{"type": "remote", "tag": "ads", "url": "https://rules.example/ads.json"}]}})");
  platform::create_folder(dir / "rulesets");
  platform::write_file(dir / "rulesets/ads.srs", R"({"version": 2, "rules": [{"domain": ["ads.example"]}]})");
  connection.start_connection();
  EXPECT_EQ(runtime().phase, connected);
}

TEST_F(ConnectionTest, ACopyThatTheCoreCannotReadIsRefusedInWordsBeforeItRuns) {
  give_profile(
      R"({"route": {"rule_set": [{"type": "remote", "tag": "cn", "url": "https://rules.example/cn.srs"}]}})");
  platform::create_folder(dir / "rulesets");
  const std::pair<std::string, std::string> copies[] = {
      {std::string{"SRS\x05", 4}, "规则集 cn.srs 是第 5 版格式，sing-box "},
      {"<html>", "规则集 cn.srs 的内容不是 binary 格式"},
  };
  for (const auto& [bytes, refusal] : copies) {
    platform::write_file(dir / "rulesets/cn.srs", bytes);
    EXPECT_THAT(connect_error(), StartsWith("服务器下发的线路配置里有不允许的内容，请联系客服：" + refusal));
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
    EXPECT_THAT(connect_error(), AllOf(StartsWith("内核启动失败（sing-box 1.13.2）：\n"),
                                       HasSubstr("[core] FATAL[0000] start service")));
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
  ASSERT_TRUE(ticks_until([&] { return runtime().phase == error; }));
  EXPECT_THAT(failure.get(), StartsWith("内核启动超时"));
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

// The core is stopped or busy, gets to the request after the desktop gave up on it, and makes it.
TEST_F(ConnectionTest, ANodeChoiceTheCoreAnswersTooLateIsShownWhenTheCoreHasMadeIt) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"slow_select": 6000})"};
  connection.start_connection();
  const std::optional<std::string> before = runtime().node;
  ASSERT_NE(before, "香港");
  EXPECT_FALSE(connection.select_node("香港"));
  EXPECT_EQ(runtime().node, before);
  EXPECT_TRUE(ticks_until([&] { return runtime().node == "香港"; }));
}

// The same for the mode. The stored mode is the one known to be in use, and becomes the new one only
// when the core reports it.
TEST_F(ConnectionTest, AModeChangeTheCoreAnswersTooLateIsStoredWhenTheCoreHasMadeIt) {
  const platform::ScopedEnv order{"ZELVIK_STAND_IN_CORE", R"({"slow_mode": 6000})"};
  connection.start_connection();
  announced.set({});
  EXPECT_FALSE(connection.apply_mode(RoutingMode::global));
  EXPECT_EQ(state.settings.snapshot().mode, RoutingMode::rule);
  EXPECT_TRUE(eventually([&] { return state.settings.snapshot().mode == RoutingMode::global; }));
  EXPECT_EQ(core_mode(), "Global");
  EXPECT_EQ(announced.get().size(), 2u);
  EXPECT_THAT(logged.lines(), Contains("换模式 Global：内核 API 超时"));
}

TEST(Ports, TheLastPortIsTakenOnTrustAndTheApiGoesElsewhere) {
  const Session session = new_session(65'535);
  EXPECT_EQ(session.mixed_port, 65'535);
  EXPECT_GE(session.api_port, DEFAULT_MIXED_PORT);
}

}  // namespace
}  // namespace zelvik::proxy
