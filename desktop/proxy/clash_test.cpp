/*
 * Runs the control API client against servers on this machine and checks what it sends, what it
 * returns and the exact text of its errors. Where ordinary HTTP is enough, a test server gives
 * ready replies in order. Where the bytes themselves matter, `RawCore` writes a reply as given and
 * keeps the request; it serves one connection, so the tables make a new one for each case.
 */
#include "desktop/proxy/clash.h"

#include <thread>

#include "base/tcp.h"
#include "base/testing/helpers.h"
#include "base/text.h"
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
  // Apart from 401, a refusal quotes the method, the path and the body without its outer blanks;
  // for an empty body the status stands in, as in `500`.
  const std::pair<TestReply, const char*> cases[] = {
      {{.status = 401}, "内核 API 鉴权失败"},
      {{.status = 404, .body = " not found \n"}, "内核 API GET /x?y: not found"},
      {{.status = 500}, "内核 API GET /x?y: 500"},
      {{.body = "{} more"}, "内核 API 返回了无效 JSON"},
      {{.delivery = Delivery::dropped}, "响应格式错误"},
      {{.delivery = Delivery::silent}, "内核 API 超时"},
  };
  // Outlives the loop: the last server is gone by then, so its port refuses the call that follows.
  CoreApiEndpoint core;
  for (const auto& [reply, text] : cases) {
    const TestHttpServer server{std::vector{reply}};
    core = endpoint_of(server);
    // Only the silent server has to run into its limit; the long one keeps a slow machine from
    // turning another failure into a timeout.
    const Duration limit = reply.delivery == Delivery::silent ? 50ms : 30s;
    EXPECT_EQ(error_of([&] { core_api_request(core, limit, "GET", "/x?y"); }), text);
  }
  EXPECT_EQ(error_of([&] { core_api_request(core, 30s, "GET", "/"); }), "内核 API 未就绪");
}

TEST(CoreApi, AModeCountsOnlyWhenTheCoreReportsIt) {
  // The reply says `rule` where its list says `Rule`, and still counts as a match. The 5 is left
  // out of the list that the error quotes.
  const TestHttpServer server{{TestReply{.body = R"({"mode": "rule", "mode-list": ["Rule", 5, "Direct"]})"}}};
  set_core_mode(endpoint_of(server), RoutingMode::rule);
  EXPECT_EQ(error_of([&] { set_core_mode(endpoint_of(server), RoutingMode::global); }),
            R"(内核没有切到 Global：它现在是 rule，认识的模式是 ["Rule", "Direct"])");
}

TEST(CoreApi, ReadsOnlyRealNodesAndRealDelays) {
  // `AUTO` and 7 are dropped from the members, and the rest keep their order: b, a. The last entry
  // of a history decides, so b, which ends in 0, has no delay in spite of its 50.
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

/// Answers one request with these bytes, and keeps what was asked.
class RawCore {
 public:
  explicit RawCore(std::string reply)
      : thread_{[this, reply = std::move(reply)] {
          std::optional<TcpStream> client = listener_.accept({});
          const Deadline deadline{5s};
          std::array<char, 4096> buffer;
          // The whole request, body too: closing with a part of it unread would reset the connection.
          while (!contains(request_, "\r\n\r\n") || request_.size() < request_end())
            request_.append(buffer.data(), client->read_some(buffer, deadline));
          client->write(reply, deadline);
        }} {}
  ~RawCore() { thread_.join(); }

  CoreApiEndpoint endpoint() const { return {.secret = "s3", .port = listener_.port()}; }
  // Complete once the client has its reply, because the thread writes that only after reading the
  // whole request.
  const std::string& request() const { return request_; }

 private:
  /// Where the request ends, by its `Content-Length`, once its head is in.
  std::size_t request_end() const {
    const std::size_t head = request_.find("\r\n\r\n") + 4;
    // Without this header the search gives `npos`, which is not below `head`, so the request ends
    // with its head. With a head of 200 bytes and a length of 15 it ends at 215.
    const std::size_t length = request_.find("Content-Length: ");
    return length < head ? head + std::stoul(request_.substr(length + 16)) : head;
  }

  TcpListener listener_{0};
  std::string request_;
  // Must stay the last member: the thread uses the listener and the request as soon as it starts.
  std::jthread thread_;
};

TEST(CoreApi, ReadsTheReplyAsTheCoreWritesIt) {
  // The first body ends with the connection, whatever its length header says. In the chunked case
  // `3;x=y` stands for 3 bytes and ` A ` for ten, six of them blanks after the JSON. Sixteen f's
  // have to fail like the 5 that finds only 3 bytes, not wrap round.
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n{\"a\":1}", R"({"a":1})"},
      {"HTTP/1.1 +204\r\n\r\n", "null"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n"
       "3;x=y\r\n{\"b\r\n A \r\n\":2}      \r\n0\r\nTrailer: z\r\n\r\n",
       R"({"b":2})"},
      {"HTTP/1.1 200 OK\r\nX: transfer-encoding: chunked\r\n\r\n[1]", "[1]"},
      {"", "响应格式错误"},
      {"HTTP/1.1 200 OK\r\n[1]", "响应格式错误"},
      {"HTTP/1.1 2x0 OK\r\n\r\n", "响应状态行错误: HTTP/1.1 2x0 OK"},
      {"HTTP/1.1\r\n\r\n", "响应状态行错误: HTTP/1.1"},
      {"HTTP/1.1 70000\r\n\r\n", "响应状态行错误: HTTP/1.1 70000"},
      {"HTTP/1.1 200 \xff\r\n\r\n", "响应头不是 UTF-8"},
      {"HTTP/1.1 200\r\nTransfer-Encoding: chunked\r\n\r\nz\r\n", "chunk 长度错误"},
      {"HTTP/1.1 200\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n[1]", "chunk 数据不完整"},
      {"HTTP/1.1 200\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n[1]\r\n", "chunk 格式错误"},
      {"HTTP/1.1 200\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n[1]", "chunk 数据不完整"},
  };
  for (const auto& [reply, expected] : cases) {
    const RawCore core{reply};
    std::string got;
    try {
      got = compact(core_api_request(core.endpoint(), 5s, "GET", "/x"));
    } catch (const std::exception& error) {
      got = error.what();
    }
    EXPECT_EQ(got, expected) << reply;
  }
}

TEST(CoreApi, AsksInOneHeadWithTheSecret) {
  // `{"mode":"Rule"}` is 15 bytes long. Without a body neither content header is sent.
  const std::pair<std::optional<Json>, std::string> cases[] = {
      {std::nullopt, ""},
      {Json{{"mode", "Rule"}}, "Content-Type: application/json\r\nContent-Length: 15\r\n"},
  };
  for (const auto& [body, expected] : cases) {
    const RawCore core{"HTTP/1.1 204\r\n\r\n"};
    core_api_request(core.endpoint(), 5s, body ? "PATCH" : "GET", "/configs", body);
    const std::string& seen = core.request();
    EXPECT_EQ(seen.substr(0, seen.find("\r\n\r\n") + 4),
              fmt::format("{} /configs HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nAuthorization: Bearer "
                          "s3\r\nConnection: close\r\nAccept: application/json\r\n{}\r\n",
                          body ? "PATCH" : "GET", core.endpoint().port, expected));
    EXPECT_EQ(seen.substr(seen.find("\r\n\r\n") + 4), body ? R"({"mode":"Rule"})" : "");
  }
}

}  // namespace
}  // namespace zelvik::proxy
