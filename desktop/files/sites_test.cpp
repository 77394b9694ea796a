#include "desktop/files/sites.h"

#include "base/text.h"
#include "desktop/account/net.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/files/publish.h"
#include "desktop/files/testing/files_test.h"
#include "product.h"

namespace zelvik::files {
namespace {

using account::SeenRequest;
using account::TestHttpServer;
using account::TestReply;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

const std::string site_id = "abcde12345";
const TestReply created{.body = R"({"id": "abcde12345"})"};
const TestReply planned{.body = R"({"version": "v123456789"})"};
const TestReply accepted{.status = 204};
const TestReply published{.body =
                              R"({"url": "https://abcde12345.pages/", "public_sets": ["留言", 7, "点赞"]})"};

class Sites : public FilesTest {
 protected:
  Sites() { state.account.set(Account{.token = "secret"}); }

  template <class Replies = std::vector<TestReply>>
  void serve(Replies replies) {
    service.emplace(std::move(replies));
    base.emplace("ZELVIK_SITES_API", service->url("/api/"));
  }

  /// "<method> <target> <body>" for each request.
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    for (const SeenRequest& seen : service->requests()) {
      lines.emplace_back(trim(fmt::format("{} {} {}", seen.method, seen.target, seen.body)));
    }
    return lines;
  }

  PublishedSite publish(const std::optional<std::vector<OrderedJson>>& confirmed = {}) {
    return site_publish(state, events, "t1", "~/s/index.html", {}, {}, confirmed);
  }

  std::optional<TestHttpServer> service;
  std::optional<platform::ScopedEnv> base;
};

TEST_F(Sites, RequestsCarryTheTokenAndRepliesComeBackUnchanged) {
  serve({{.body = R"({"z": 1, "a": 2})"}, {.body = "<html>"}});
  EXPECT_EQ(compact(site_list(state)), R"({"z":1,"a":2})");
  EXPECT_EQ(site_data(state, site_id, "留 言/x", 0, 7), nullptr);
  site_data(state, site_id, "..", 500, -1);
  site_data(state, site_id, {}, {}, {});
  site_delete(state, site_id);
  EXPECT_THAT(requests(),
              ElementsAre("GET /api/sites",
                          "GET /api/sites/abcde12345/data/%E7%95%99%20%E8%A8%80%2Fx?limit=1&before=7",
                          "GET /api/sites/abcde12345/data?limit=200", "GET /api/sites/abcde12345/data",
                          "DELETE /api/sites/abcde12345"));
  const SeenRequest first = service->requests().front();
  EXPECT_EQ(first.header("authorization"), "Bearer secret");
  EXPECT_EQ(first.header("user-agent"), product::user_agent);
}

TEST_F(Sites, RefusalIsTheServicesMessageOrElseItsStatus) {
  serve({{404, R"({"message": "没有这个网站"})"}, {500, "<html>"}, {403, R"({"message": 1})"}});
  for (const char* error : {"没有这个网站", "网页服务返回 500", "网页服务返回 403"}) {
    EXPECT_EQ(error_of([&] { site_list(state); }), error);
  }
}

TEST_F(Sites, AnAnswerOverTheLimitIsAFailure) {
  serve({{.body = "[" + std::string(account::max_answer_bytes, ' ') + "]"}});
  EXPECT_EQ(error_of([&] { site_list(state); }), account::too_large_text);
}

TEST_F(Sites, BadIdsAndMissingSettingsSendNothing) {
  serve({accepted});
  for (const char* id : {"abcde123456", "Abcde12345", "abc/e12345"}) {
    EXPECT_EQ(error_of([&] { site_delete(state, id); }), "网站编号不对");
    EXPECT_EQ(error_of([&] { site_data(state, id, {}, {}, {}); }), "网站编号不对");
  }
  state.account.set({});
  EXPECT_EQ(error_of([&] { site_list(state); }), "要先登录 Zelvik");
  base.emplace("ZELVIK_SITES_API", "mailto:a@example.com");
  EXPECT_EQ(error_of([&] { site_list(state); }), "网页服务地址不对");
  EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(Sites, ProxyIsTriedOnlyWhileConnectedAndAfterNoReply) {
  const TestReply dropped{.delivery = account::Delivery::dropped};
  serve({dropped, dropped, {.status = 502}});
  const TestHttpServer proxy{std::vector<TestReply>{{.body = "1"}}};
  state.runtime.lock()->mixed_port = proxy.port();
  EXPECT_ANY_THROW(site_list(state));

  state.runtime.lock()->phase = ConnectionPhase::connected;
  EXPECT_EQ(site_list(state), 1);
  EXPECT_EQ(error_of([&] { site_list(state); }), "网页服务返回 502");
  EXPECT_THAT(proxy.requests(), SizeIs(1));
  const auto warning = StartsWith("sites: GET " + service->url("/api/sites") + " failed: ");
  EXPECT_THAT(logged.lines(), testing::Contains(warning).Times(2));
}

TEST_F(Sites, PublishingUploadsTheConfirmedFilesOnly) {
  put("s/index.html", "home");
  put("s/关于.html", "about");
  put("s/img/logo 1.png", "logo");
  put("s/added later.txt");
  serve({created, planned, accepted, accepted, published});
  const std::vector<OrderedJson> confirmed{{{"path", "关于.html"}, {"size", 5}}, {"img/logo 1.png", 4}};

  const PublishedSite site =
      site_publish(state, events, "t1", "~/s/关于.html", {{"留言"}}, "报名", confirmed);
  EXPECT_EQ(
      compact(encode(site)),
      R"({"id":"abcde12345","url":"https://abcde12345.pages/%E5%85%B3%E4%BA%8E.html","files":2,"bytes":9,)"
      R"("public_sets":["留言","点赞"]})");
  EXPECT_THAT(requests(),
              ElementsAre(R"(POST /api/sites {"thread":"t1","title":"报名"})",
                          R"(POST /api/sites/abcde12345/upload {"files":[{"path":"关于.html","size":5},)"
                          R"({"path":"img/logo 1.png","size":4}],"public":["留言"],"title":"报名"})",
                          "PUT /api/sites/abcde12345/files/%E5%85%B3%E4%BA%8E.html?v=v123456789 about",
                          "PUT /api/sites/abcde12345/files/img/logo%201.png?v=v123456789 logo",
                          R"(POST /api/sites/abcde12345/publish {"version":"v123456789"})"));
  EXPECT_EQ(compact(Json(events.payloads("site://progress"))),
            R"([{"done":1,"total":2},{"done":2,"total":2}])");
}

TEST_F(Sites, PublishingStopsAtTheFirstFailure) {
  put("s/index.html", "home");
  const std::pair<std::vector<TestReply>, std::string> cases[] = {
      {{{.body = R"({"id": "../../evil"})"}}, "网页服务回的不对"},
      {{created, accepted}, "网页服务回的不对"},
      {{created, planned, {.status = 413}}, "「index.html」没传上"},
      {{created, planned, accepted, {.body = R"({"url": "http://abcde12345.pages/"})"}}, "网页服务回的不对"},
  };
  for (const auto& [replies, error] : cases) {
    serve(replies);
    EXPECT_EQ(error_of([&] { publish(); }), error);
    EXPECT_THAT(requests(), SizeIs(replies.size()));
  }
}

TEST_F(Sites, FileThatChangedIsNotPublished) {
  put("s/index.html", "home");
  serve(TestHttpServer::Handler{[&](const SeenRequest& request) {
    put("s/index.html", "home, edited");
    return request.target.ends_with("/upload") ? planned : created;
  }});
  for (const auto& [name, size] : {std::pair{"index.html", 3}, std::pair{"../s/index.html", 4}}) {
    const std::vector<OrderedJson> confirmed{{{"path", name}, {"size", size}}};
    EXPECT_EQ(error_of([&] { publish(confirmed); }),
              fmt::format("文件夹里的东西变了（「{}」），重新确认一下再发布", name));
  }
  EXPECT_THAT(requests(), IsEmpty());
  EXPECT_EQ(error_of([&] { publish(); }), "「index.html」在发布的时候被改了，再发布一次");
  EXPECT_THAT(requests(), SizeIs(2));
}

}  // namespace
}  // namespace zelvik::files
