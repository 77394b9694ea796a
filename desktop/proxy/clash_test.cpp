#include "desktop/proxy/clash.h"

#include "base/testing/helpers.h"
#include "desktop/account/testing/http_server.h"

namespace zelvik::proxy {
namespace {

using account::Delivery;
using account::TestHttpServer;
using account::TestReply;

CoreApiEndpoint endpoint_of(const TestHttpServer& server) {
  return {.secret = "secret", .port = server.port()};
}

TEST(CoreApi, EveryFailureHasItsText) {
  const std::pair<TestReply, const char*> cases[] = {
      {{.status = 401}, "内核 API 鉴权失败"},
      {{.status = 404, .body = " not found \n"}, "内核 API GET /x?y: not found"},
      {{.status = 500}, "内核 API GET /x?y: 500"},
      {{.body = "{} more"}, "内核 API 返回了无效 JSON"},
      {{.delivery = Delivery::dropped}, "响应格式错误"},
      {{.delivery = Delivery::silent}, "内核 API 超时"},
  };
  CoreApiEndpoint core;
  for (const auto& [reply, text] : cases) {
    const TestHttpServer server{std::vector{reply}};
    core = endpoint_of(server);
    const Duration limit = reply.delivery == Delivery::silent ? 50ms : 30s;
    EXPECT_EQ(error_of([&] { core_api_request(core, limit, "GET", "/x?y"); }), text);
  }
  EXPECT_EQ(error_of([&] { core_api_request(core, 30s, "GET", "/"); }), "内核 API 未就绪");
}

TEST(CoreApi, AModeCountsOnlyWhenTheCoreReportsIt) {
  const TestHttpServer server{{TestReply{.body = R"({"mode": "rule", "mode-list": ["Rule", 5, "Direct"]})"}}};
  set_core_mode(endpoint_of(server), RoutingMode::rule);
  EXPECT_EQ(error_of([&] { set_core_mode(endpoint_of(server), RoutingMode::global); }),
            R"(内核没有切到 Global：它现在是 rule，认识的模式是 ["Rule", "Direct"])");
}

TEST(CoreApi, ReadsOnlyRealNodesAndRealDelays) {
  const TestHttpServer server{{
      {.body = R"({"proxies": {"PROXY": {"now": "AUTO", "all": ["AUTO", "b", 7, "a"]}, "AUTO": {"now": "a"},
                   "a": {"history": [{"delay": 80}]}, "b": {"history": [{"delay": 50}, {"delay": 0}]}}})"},
      {.body = R"({"a": 120, "b": 0, "c": "9", "d": -1})"},
      {.body = R"({"proxies": {}})"},
      {.body = "[]"},
  }};
  const ProxyGroups groups = read_proxy_groups(endpoint_of(server));
  EXPECT_EQ(compact(encode(groups.nodes)), R"([{"name":"b","delay":null},{"name":"a","delay":80}])");
  EXPECT_EQ(groups.now, "AUTO");
  EXPECT_EQ(groups.auto_now, "a");
  EXPECT_EQ(test_group_delay(endpoint_of(server)), (GroupDelays{{"a", 120}}));
  EXPECT_EQ(error_of([&] { read_proxy_groups(endpoint_of(server)); }), "没有 PROXY 组");
  EXPECT_EQ(error_of([&] { read_proxy_groups(endpoint_of(server)); }), "proxies 字段缺失");
}

}  // namespace
}  // namespace zelvik::proxy
