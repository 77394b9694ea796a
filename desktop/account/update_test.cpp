#include "desktop/account/update.h"

#include <future>
#include <thread>

#include "base/testing/manual_clock.h"
#include "desktop/account/testing/fixtures.h"

namespace zelvik::account {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::StartsWith;

TestReply offer(const std::string& version, const std::string& url = "https://unused.example/") {
  return {.body =
              compact(Json{{"version", version}, {"notes", "更快"}, {"url", url}, {"signature", "none"}})};
}

class UpdateTest : public AccountTest {
 protected:
  UpdateStatus stored() const { return state.runtime.lock()->update; }

  FakeConnection connection;
  Updater updater{state, connection, ui,
                  base64_encode("comment\n" + base64_encode("Ed12345678" + secret_key))};
};

TEST_F(UpdateTest, OnlyAHigherVersionIsAnUpdate) {
  EXPECT_EQ(error_of([&] { updater.check_update(); }), "尚未导入激活码");
  sign_in_at({"https://no host"});
  EXPECT_EQ(error_of([&] { updater.check_update(); }), "没有可用的更新地址");

  TestHttpServer server{{offer("1.10.0"), offer(product::version), offer("0.99.0"), {.status = 204}}};
  sign_in_at({unreachable_url(), server.url("/")});
  EXPECT_EQ(updater.check_update().notes, "更快");
  EXPECT_EQ(stored().version, "1.10.0");
  for (int answer = 0; answer < 3; ++answer) EXPECT_FALSE(updater.check_update().available);
  EXPECT_EQ(error_of([&] { updater.install_update(); }), "已经是最新版本");

  EXPECT_EQ(server.requests()[0].target, fmt::format("/v1/update/windows/x86_64/{}", product::version));
  EXPECT_EQ(server.requests()[0].header("Authorization"), std::nullopt);

  TestHttpServer flooding{{{.body = std::string(1024 * 1024 + 1, ' '), .delivery = Delivery::unannounced}}};
  sign_in_at({flooding.url("/")});
  EXPECT_THAT(error_of([&] { updater.check_update(); }), testing::HasSubstr(too_large_text));
}

TEST_F(UpdateTest, TheBackgroundCheckTriesBothRoutesAndItsErrorGoesWithTheNextSuccess) {
  TestHttpServer proxy{{{.status = 502}, offer("9.0.0")}};
  sign_in_at({unreachable_url()});
  connect_through(proxy.port());
  ManualClock clock;
  const std::jthread task{[&](std::stop_token stop) { updater.update_check_task(clock, stop); }};
  const auto let_pass = [&](Duration duration) {
    clock.await_sleepers();
    clock.advance(duration);
    clock.await_sleepers();
  };

  let_pass(20s);
  EXPECT_EQ(stored().error, "检查更新失败：服务器返回 HTTP 502");
  EXPECT_THAT(logged.lines(), Contains(StartsWith("update check failed (via_tunnel=false)")));
  let_pass(6h);
  EXPECT_EQ(stored().error, std::nullopt);
  EXPECT_EQ(stored().version, "9.0.0");
}

TEST_F(UpdateTest, OneInstallRunsAtATimeAndACheckLeavesItsStatusAlone) {
  std::promise<void> release_download;
  TestHttpServer downloads{[&](const SeenRequest&) {
    release_download.get_future().wait();
    return TestReply{.body = "unsigned"};
  }};
  TestHttpServer server{{offer("9.0.0", downloads.url("/setup.exe"))}};
  sign_in_at({server.url()});

  auto first = std::async(std::launch::async, [&] { return error_of([&] { updater.install_update(); }); });
  EXPECT_TRUE(eventually([&] { return stored().installing; }));
  EXPECT_EQ(error_of([&] { updater.install_update(); }), "更新正在进行中");
  EXPECT_TRUE(updater.check_update().available);
  EXPECT_EQ(stored().stage, "download");
  release_download.set_value();

  EXPECT_EQ(first.get(), "下载更新失败：签名的格式不对");
  EXPECT_FALSE(stored().installing);
  EXPECT_EQ(stored().downloaded, 8u);
  EXPECT_THAT(connection.calls(), IsEmpty());
  EXPECT_THAT(ui.requests(), IsEmpty());
}

TEST(CheckFailureMessage, AddsEachCauseThatItDoesNotAlreadyQuote) {
  const struct {
    Error error;
    std::string message;
  } cases[] = {
      {Error{"服务器返回 HTTP 502"}, "服务器返回 HTTP 502"},
      {Error{"更新信息的格式不对", Error{"missing field `version`"}},
       "更新信息的格式不对：missing field `version`"},
      {Error{"读取响应失败：timed out", Error{"timed out", Error{"curl: (28)"}}},
       "读取响应失败：timed out：curl: (28)"},
      {Error{"A", Error{"B: C", Error{"C"}}}, "A：B: C"},
      {Error{"A", Error{"B", Error{"B"}}}, "A：B"},
  };
  for (const auto& [error, message] : cases) EXPECT_EQ(check_failure_message(error), message);
  EXPECT_EQ(check_failure_message(std::runtime_error{"bad"}), "bad");
}

TEST(DisplayDate, DropsLeadingAndTrailingZeros) {
  EXPECT_EQ(display_date("2025-03-01T09:05:00+08:00"), "2025-03-01 9:05:00.0 +08:00:00");
  EXPECT_EQ(display_date("2025-03-01T00:05:00.250Z"), "2025-03-01 0:05:00.25 +00:00:00");
  EXPECT_EQ(display_date("yesterday"), std::nullopt);
}

}  // namespace
}  // namespace zelvik::account
