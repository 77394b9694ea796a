#include "desktop/assistant/model_service.h"

#include <future>

#include "base/testing/manual_clock.h"
#include "base/text.h"
#include "desktop/account/testing/http_server.h"
#include "desktop/assistant/testing/fixture.h"

namespace zelvik::assistant {
namespace {

using account::Delivery;
using account::TestHttpServer;
using account::TestReply;
using testing::ElementsAre;
using testing::StartsWith;

class ModelServiceTest : public AssistantTest {
 protected:
  void serve(std::vector<TestReply> replies, bool managed = true) {
    server.emplace(std::move(replies));
    configure({.base_url = server->url("/v1///"), .api_key = " sk-1 ", .managed = managed});
  }

  std::vector<std::string> models_after_waits(std::initializer_list<Duration> waits) {
    auto listing = std::async(std::launch::async, [&] { return assistant_list_models(state, clock); });
    for (const Duration wait : waits) {
      clock.await_sleepers();
      clock.advance(wait);
    }
    return listing.get();
  }

  std::optional<TestHttpServer> server;
  ManualClock clock;
};

TEST_F(ModelServiceTest, AsksForATitleWithTheFirstThousandCharacters) {
  serve({{.body = R"({"output":[{"type":"reasoning","content":[{"text":"x"}]},
                                {"type":"message","content":[{"text":" 整理"},{"text":"发票\n"}]}]})"}});
  const std::string long_text = replace_all(std::string(1500, '.'), ".", "字");
  EXPECT_EQ(assistant_title(state, long_text), "整理发票");

  const auto request = server->requests().at(0);
  EXPECT_EQ(request.target, "/v1/responses");
  EXPECT_EQ(request.header("Authorization"), "Bearer sk-1");
  EXPECT_EQ(parse_json(request.body)["input"][0]["content"][0]["text"],
            "<message>\n" + long_text.substr(0, 3000) + "\n</message>");
}

TEST_F(ModelServiceTest, SaysWhyThereIsNoTitle) {
  const auto failure = [&] { return error_of([&] { assistant_title(state, "hi"); }); };
  serve({{}}, false);
  EXPECT_EQ(failure(), "不是 Zelvik 提供的接入，不起标题");
  EXPECT_TRUE(server->requests().empty());

  serve({{.status = 429}, {.body = "<html>"}, {.body = R"({"output":[]})"}, {.delivery = Delivery::dropped}});
  EXPECT_EQ(failure(), "起标题失败：HTTP 429");
  EXPECT_EQ(failure(), "回的不是 JSON");
  EXPECT_EQ(failure(), "没起出标题");
  EXPECT_THAT(failure(), StartsWith("起标题失败：服务器没有回完话就断开了，稍后再试"));
}

TEST_F(ModelServiceTest, PassesThePriceListThrough) {
  const auto failure = [&] { return error_of([&] { assistant_pricing(state); }); };
  EXPECT_EQ(failure(), "还没有填写 API Key");
  serve({{.body = "[1]"}, {.status = 404}, {.body = "free"}}, false);
  EXPECT_EQ(compact(assistant_pricing(state)), "[1]");
  EXPECT_EQ(failure(), "获取价目表失败：HTTP 404");
  EXPECT_EQ(failure(), "价目表不是 JSON");
}

TEST_F(ModelServiceTest, ListsChatModelsOnceEachAndRetriesWhatMayPass) {
  const char* list =
      R"({"data":[{"id":"b"},{"id":"a"},{"id":"b"},{"id":"x-embedding"},{"id":"IMAGE-2"},{},7]})";
  serve({{.status = 503}, {.delivery = Delivery::dropped}, {.body = list}});
  EXPECT_THAT(models_after_waits({1s, 3s}), ElementsAre("a", "b"));

  serve({{.body = "{"}});
  EXPECT_THAT(error_of([&] { models_after_waits({1s, 3s}); }), StartsWith("模型列表没读完整："));
  EXPECT_EQ(server->requests().size(), 3u);

  serve({{.status = 401}});
  EXPECT_EQ(error_of([&] { models_after_waits({}); }), "获取模型列表失败：HTTP 401");
}

}  // namespace
}  // namespace zelvik::assistant
