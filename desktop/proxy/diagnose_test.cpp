/*
 * Runs the whole health check against local HTTP servers and the connection that the fixture sets
 * up, and compares the items as lines of text. connect_with_sites_at() points every site, route
 * sample and name at something the test controls and then connects; a test may still change the
 * hosts afterwards, because they are read only when the check runs. The cases cover no connection,
 * a full pass, one failing site and the time limit.
 */
#include "desktop/proxy/diagnose.h"

#include "desktop/account/testing/http_server.h"
#include "desktop/proxy/testing/connection_fixture.h"

namespace zelvik::proxy {
namespace {

using account::TestHttpServer;
using account::TestReply;
using testing::ElementsAre;

class DiagnoseTest : public ConnectionFixture {
 protected:
  void connect_with_sites_at(const TestHttpServer& sites) {
    // The rules match two of the route samples below: home.test goes direct and ad.test is
    // rejected. No rule added here names abroad.test, which is expected to go through the proxy.
    give_profile(R"({"route": {"rules": [{"domain": ["home.test"], "outbound": "direct"},
                                         {"domain": ["ad.test"], "action": "reject"}]}})");
    (*state.profile.lock())->meta = {.user_id = "u1", .endpoints = {sites.url("//")}, .node_count = 3};
    // The name sample is a numeric address, so looking it up needs no name server.
    machine.hosts = {.foreign_url = sites.url("/generate_204"),
                     .domestic_url = sites.url("/favicon.ico"),
                     .route_samples = {{"abroad.test", Verdict::proxy},
                                       {"home.test", Verdict::direct},
                                       {"ad.test", Verdict::reject}},
                     .dns_samples = {"127.0.0.1"}};
    connection.start_connection();
  }
};

std::string shown(const HealthItem& item) { return fmt::format("{} {}", name_of(item.level), item.detail); }

std::vector<std::string> lines_of(const HealthReport& report) {
  std::vector<std::string> lines;
  for (const auto& item : report.items) {
    lines.push_back(fmt::format("{} {} {}", name_of(item.level), item.label, item.detail));
  }
  return lines;
}

TEST_F(DiagnoseTest, StopsEarlyWithoutAConnection) {
  state.profile.set({});
  const HealthReport report = run_diagnostics(state, machine);
  // Two items and no more: without a connection no site, node, route or name is probed, and the
  // report is returned rather than an error thrown.
  EXPECT_THAT(lines_of(report), ElementsAre("fail 配置 还没有导入激活码", "fail 连接 当前未连接"));
  EXPECT_EQ(report.overall, HealthLevel::fail);
  EXPECT_EQ(report.summary, "未连接，后面的检查都跳过了");
}

TEST_F(DiagnoseTest, ChecksEveryLayerOfARunningConnection) {
  // The same body answers every request. It is written for the exit address check, and the two
  // site checks accept it as well.
  const TestHttpServer sites{{TestReply{.body = R"({"ip": "203.0.113.7", "via_proxy": true})"}}};
  connect_with_sites_at(sites);
  const HealthReport report = run_diagnostics(state, machine);
  EXPECT_THAT(lines_of(report),
              ElementsAre("ok 账号 u1，3 条线路，尚未同步", "ok 内核 sing-box 1.13.2 运行中",
                          fmt::format("ok 流量接管 系统代理 127.0.0.1:{}", runtime().mixed_port),
                          "ok 境外网站 经代理访问正常，0 ms", "ok 国内网站 直连正常，0 ms",
                          "ok 出口 IP 203.0.113.7（服务器出口，隧道已生效）",
                          "warn 可用性 2/3 条可用，最快 60 ms", "ok 当前选择 自动选择 · 东京",
                          "ok 规则命中 3 个样本全部符合预期", "ok 127.0.0.1 127.0.0.1"));
  // Routes keep the order of the samples, so index 1 is home.test.
  EXPECT_EQ(report.routes.at(1).rule, "domain=home.test => route(direct)");
  // The third request, after the foreign and the domestic site. The endpoint was given with "//"
  // at its end, so the single slash shows that the trimming works.
  EXPECT_EQ(sites.requests().at(2).target, "/v1/whoami");
}

TEST_F(DiagnoseTest, AFailedRequestIsToldInWordsWithTheLibrarysTextBehind) {
  const TestHttpServer sites{{TestReply{.body = R"({"ip": "203.0.113.7", "via_proxy": true})"}}};
  const TestHttpServer untrusted{{TestReply{}}, account::Security::untrusted_tls};
  connect_with_sites_at(sites);
  // Only the domestic site moves to the server with the untrusted certificate, so the foreign one
  // still succeeds in the same pass.
  machine.hosts.domestic_url = fmt::format("https://127.0.0.1:{}/favicon.ico", untrusted.port());

  const HealthReport report = run_diagnostics(state, machine);
  const auto domestic = std::ranges::find(report.items, "国内网站", &HealthItem::label);
  ASSERT_NE(domestic, report.items.end());
  EXPECT_EQ(shown(*domestic), "warn 加密连接没有建立起来");
  // The library's text belongs in `cause` alone; the detail above stays in plain words.
  EXPECT_THAT(domestic->cause, testing::HasSubstr("SSL"));
  // A request that succeeded leaves its cause empty.
  EXPECT_EQ(std::ranges::find(report.items, "境外网站", &HealthItem::label)->cause, "");
}

TEST_F(DiagnoseTest, GivesUpAfterTwoMinutes) {
  const TestHttpServer silent{{TestReply{.delivery = account::Delivery::silent}}};
  connect_with_sites_at(silent);
  // Has to run on its own thread while this one moves the clock. Under the default policy the call
  // could be deferred, and wait_for would then never report it ready.
  auto failure =
      std::async(std::launch::async, [&] { return error_of([&] { run_diagnostics(state, machine); }); });
  // Asserted before the result is taken, since get() would block on a check that never gave up.
  ASSERT_TRUE(ticks_until([&] { return failure.wait_for(0s) == std::future_status::ready; }));
  EXPECT_EQ(failure.get(), "体检超时，请稍后重试");
}

}  // namespace
}  // namespace zelvik::proxy
