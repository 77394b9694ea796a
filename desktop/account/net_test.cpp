/*
 * Runs the one-shot requests and HttpExchange against local servers with scripted replies, and
 * compares the reply, the error or the requests that a server saw. refusal_of() and is_not_sent()
 * look at the worded errors of http_request(), while fault_of() looks at the TransportError that
 * HttpExchange throws itself. Several tests depend on the order in which a server gives out its
 * replies.
 */
#include "desktop/account/net.h"

#include "base/scope_exit.h"
#include "base/testing/helpers.h"
#include "base/trouble.h"
#include "desktop/account/testing/http_server.h"
#include "platform/environment.h"

namespace zelvik::account {
namespace {

using testing::ElementsAre;
using testing::Pair;
using testing::StartsWith;

TestReply redirect_to(std::string location) { return {.status = 302, .headers = {{"Location", location}}}; }

std::string refusal_of(RequestSpec spec) {
  return error_of([&] { http_request(spec); });
}

// False stands for success as well as for another kind of error, so a test that expects false
// needs further evidence, such as the number of requests seen.
bool is_not_sent(const RequestSpec& spec) {
  try {
    http_request(spec);
  } catch (const Error& error) {
    EXPECT_FALSE(error.causes().empty()) << error.what();
    return dynamic_cast<const NotSent*>(&error) != nullptr;
  }
  return false;
}

// Nothing means that the action ended without an error; errors other than TransportError pass
// through.
std::optional<TransportFault> fault_of(auto&& action) {
  try {
    action();
  } catch (const TransportError& error) {
    return error.fault;
  }
  return std::nullopt;
}

TEST(HttpRequest, SendsTheMessageAndAnswersAnyStatus) {
  // "A" and "a" are one name with another between them, so the reply must bring their values
  // together in order. The value of "B" is not ASCII and must come out empty.
  const Headers answered{{"A", "1"}, {"B", "中"}, {"a", "2"}};
  TestHttpServer server{{{.status = 418, .body = "tea", .headers = answered}}, Security::trusted_tls};

  // The space must be encoded, while the "%2F" that is already encoded must stay as it is.
  const HttpReply reply = post_json({.url = server.url("/a b/%2F?q=1"), .headers = {{"X-Empty", ""}}}, "{}");

  EXPECT_EQ(reply.status, 418);
  EXPECT_EQ(reply.body, "tea");
  EXPECT_THAT(reply.headers,
              ElementsAre(Pair("content-length", "3"), Pair("a", "1"), Pair("a", "2"), Pair("b", "")));
  const SeenRequest seen = server.requests().at(0);
  EXPECT_EQ(seen.method + " " + seen.target + " " + seen.body, "POST /a%20b/%2F?q=1 {}");
  EXPECT_EQ(seen.header("Content-Type"), "application/json");
  // Sent with an empty value, not left out: libcurl takes a bare "Name:" as a wish to remove the
  // header.
  EXPECT_EQ(seen.header("X-Empty"), "");
}

TEST(HttpRequest, AllowsPlainHttpOnlyToThisMachine) {
  for (const std::string url :
       {"http://example.test/", "http://127.0.0.1:80@example.test/", "HTTPS://127.0.0.1/",
        "http://127.0.0.1.example.test/", "file:///etc/hosts", "127.0.0.1"}) {
    EXPECT_EQ(refusal_of({.url = url}), "只允许 https 地址：" + url);
  }
  TestHttpServer server{{{.status = 204}}};
  EXPECT_EQ(http_request({.url = fmt::format("http://localhost:{}", server.port())}).status, 204);
}

TEST(HttpRequest, RefusesABadProxyMethodOrHeaderBeforeSending) {
  TestHttpServer server{{{.status = 204}}};
  EXPECT_EQ(refusal_of({.url = server.url(), .proxy = "ftp://127.0.0.1:1"}), "代理地址无效");
  EXPECT_EQ(refusal_of({.url = server.url(), .proxy = "not a proxy"}), "代理地址无效");
  EXPECT_EQ(refusal_of({.url = server.url(), .method = "GET /x"}), "不认识的请求方法：GET /x");
  // The line break would smuggle in a second header. The message must stay general and not repeat
  // the secret value.
  EXPECT_EQ(refusal_of({.url = server.url(), .headers = {{"Authorization", "secret\r\nX: 1"}}}),
            "和服务器的通信出了问题，稍后再试");
  // Shows that the refusals came before anything was sent, not from the server.
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpRequest, UsesTheGivenProxyAndNoOther) {
  TestHttpServer server{{{.body = "direct"}}};
  TestHttpServer proxy{{{.body = "proxied"}}};
  platform::set_env("http_proxy", proxy.url());
  // Clears both variables however the test ends, or later tests in this process would inherit
  // them.
  const ScopeExit restore{[] {
    for (const char* name : {"http_proxy", "no_proxy"}) platform::set_env(name, std::nullopt);
  }};
  // An inherited no_proxy could exempt this machine, and "direct" would then prove nothing about
  // http_proxy being ignored.
  platform::set_env("no_proxy", std::nullopt);
  EXPECT_EQ(http_request({.url = server.url()}).body, "direct");
  // Now the environment exempts the server's address, yet the proxy given in the request must
  // still be used.
  platform::set_env("no_proxy", "127.0.0.1");
  EXPECT_EQ(http_request({.url = server.url(), .proxy = fmt::format("127.0.0.1:{}", proxy.port())}).body,
            "proxied");
}

TEST(HttpRequest, FollowsThreeRedirectsAndNoneWithABody) {
  // The number in the path counts the redirects left: "/3" leads over "/2" and "/1" to "/0", which
  // answers. "/4" needs a fourth redirect and fails.
  TestHttpServer server{[](const SeenRequest& request) {
    const int left = std::stoi(request.target.substr(1));
    return left == 0 ? TestReply{.body = "there"} : redirect_to(std::to_string(left - 1));
  }};
  EXPECT_EQ(http_request({.url = server.url("/3")}).body, "there");
  EXPECT_EQ(chain_of_failure([&] { http_request({.url = server.url("/4")}); }),
            "和服务器的通信出了问题，稍后再试: too many redirects");
  // With a body the redirect itself is the answer.
  EXPECT_EQ(post_json({.url = server.url("/1")}, "{}").status, 302);
}

TEST(HttpRequest, HoldsRedirectsToTheAddressRuleAndKeepsTheTokenAtHome) {
  TestHttpServer other{{redirect_to("http://127.0.0.1@example.test/")}};
  // The first redirect stays on this server; the second leads to another port, which counts as
  // another server. That one points to example.test, with the local address as mere user
  // information, and there the rule must stop the chain.
  TestHttpServer home{{redirect_to("/again"), redirect_to(other.url())}};

  EXPECT_THAT(refusal_of({.url = home.url(), .headers = {{"authorization", "Bearer t"}, {"Accept", "a/b"}}}),
              StartsWith("只允许 https 地址："));

  // The token goes along to the second request at home but not to the other server, which still
  // gets the harmless header.
  EXPECT_EQ(home.requests().at(1).header("Authorization"), "Bearer t");
  EXPECT_EQ(other.requests().at(0).header("Authorization"), std::nullopt);
  EXPECT_EQ(other.requests().at(0).header("Accept"), "a/b");
}

TEST(HttpRequest, SaysNotSentOnlyWhenNoConnectionCameAbout) {
  TestHttpServer untrusted{{{.status = 204}}, Security::untrusted_tls};
  TestHttpServer trusted{{{.delivery = Delivery::dropped}}, Security::trusted_tls};

  EXPECT_TRUE(is_not_sent({.url = unreachable_url()}));
  // A failed TLS handshake counts as no connection, although the server was reached: no request
  // has been sent by then.
  EXPECT_TRUE(is_not_sent({.url = untrusted.url()}));
  EXPECT_TRUE(is_not_sent({.url = fmt::format("https://localhost:{}", trusted.port())})) << "another name";
  EXPECT_FALSE(is_not_sent({.url = trusted.url()}));
  // The one request is that of the dropped connection, so it did arrive and was not repeated. The
  // attempt under another name left none.
  EXPECT_EQ(trusted.requests().size(), 1u);
}

// The network, or a server that goes quiet, is told in words; the library's text stays behind them.
TEST(HttpRequest, TellsAFailureOnTheWayInWordsWithTheLibrarysText) {
  // The replies are used in order, so the second case below meets the body cut short and the third
  // the dropped connection. Reordering the cases would swap their causes.
  TestHttpServer server{{{.body = "half", .delivery = Delivery::cut_short}, {.delivery = Delivery::dropped}}};
  const auto failure = [](const RequestSpec& spec) {
    try {
      http_request(spec);
    } catch (const RequestFailed& error) {
      return trouble_of(error);
    }
    // An unexpected success gives an empty Trouble, which matches none of the cases.
    return Trouble{};
  };
  const std::pair<RequestSpec, Trouble> cases[] = {
      {{.url = unreachable_url()}, {"连不上服务器，检查一下网络再试", "Couldn't connect to server"}},
      {{.url = server.url()}, {"服务器没有回完话就断开了，稍后再试", "transfer closed"}},
      {{.url = server.url()}, {"服务器没有回完话就断开了，稍后再试", "Empty reply from server"}},
  };
  for (const auto& [spec, expected] : cases) {
    const Trouble trouble = failure(spec);
    EXPECT_EQ(trouble.text, expected.text);
    // Compares a part, as the library may add details such as byte counts.
    EXPECT_THAT(trouble.cause, testing::HasSubstr(expected.cause));
  }
}

TEST(HttpRequest, TellsAStatusAsTheServersFailureOrItsRefusal) {
  const std::pair<int, Trouble> cases[] = {
      {500, {"服务器暂时出了点问题，稍后再试", "HTTP 500"}},
      {502, {"服务器暂时出了点问题，稍后再试", "HTTP 502"}},
      {404, {"服务器没有接受这个请求。稍后再试；还不行就联系管理员", "HTTP 404"}},
      {204, {"服务器的回答看不懂。稍后再试；还不行就联系管理员", "HTTP 204"}},
  };
  for (const auto& [status, expected] : cases) EXPECT_EQ(trouble_of(status_error(status)), expected);
}

TEST(HttpRequest, RefusesABodyOverItsLimitWhetherOrNotItWasAnnounced) {
  // A body of unannounced length can be refused only while it is being read, so both ways need a
  // test.
  for (const Delivery delivery : {Delivery::whole, Delivery::unannounced}) {
    TestHttpServer server{{{.body = std::string(1000, 'x'), .delivery = delivery}}};
    // The limit itself is allowed: 1000 bytes fit into 1000 but not into 999.
    EXPECT_EQ(http_request({.url = server.url(), .max_body_bytes = 1000}).body.size(), 1000u);
    EXPECT_EQ(refusal_of({.url = server.url(), .max_body_bytes = 999}), too_large_text);
  }
}

TEST(HttpExchange, HandsOutWhatArrivedAndLimitsEachWait) {
  TestHttpServer stalling{{{.body = "first", .delivery = Delivery::stalled}}};
  HttpExchange exchange{{.url = stalling.url()}};
  EXPECT_EQ(exchange.read(), "first");
  // The 20 ms apply to this one wait; the piece that had arrived was already handed out.
  EXPECT_EQ(fault_of([&] { exchange.read(20ms); }), TransportFault::timeout);

  TestHttpServer silent{{{.delivery = Delivery::silent}}};
  // The constructor itself waits for the head of the answer, so both limits end it before there is
  // an exchange to read from.
  EXPECT_EQ(fault_of([&] { HttpExchange{{.url = silent.url(), .head_limit = 20ms}}; }),
            TransportFault::timeout);
  EXPECT_EQ(fault_of([&] { HttpExchange{{.url = silent.url(), .total_limit = 20ms}}; }),
            TransportFault::timeout);
}

TEST(HttpExchange, EndsWhenAskedToStop) {
  std::stop_source source;
  // Asking from within the handler makes sure that the request has arrived before the stop. The
  // silent reply leaves the stop as what ends the wait. The handler refers to the source, which
  // therefore has to be declared before the server and outlive it.
  TestHttpServer server{[&](const SeenRequest&) {
    source.request_stop();
    return TestReply{.delivery = Delivery::silent};
  }};
  EXPECT_EQ(fault_of([&] { HttpExchange{{.url = server.url(), .stop = source.get_token()}}; }),
            TransportFault::cancelled);
}

}  // namespace
}  // namespace zelvik::account
