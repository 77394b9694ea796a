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
  EXPECT_EQ(stored().error, "检查更新失败：服务器暂时出了点问题，稍后再试");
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

TEST_F(UpdateTest, AFailedCheckIsToldInWordsWithWhatTheServerOrTheSystemSaidInTheLog) {
  TestHttpServer server{{{.status = 502}, {.body = R"({"notes": 3})"}}};
  const struct {
    std::vector<std::string> endpoints;
    std::string told;
    std::string logged;
  } cases[] = {
      {{unreachable_url()}, "检查更新失败：连不上服务器，检查一下网络再试", "Could"},
      {{server.url("/")}, "检查更新失败：服务器暂时出了点问题，稍后再试", "HTTP 502"},
      {{server.url("/")}, "检查更新失败：更新信息的格式不对", "missing field `version`"},
  };
  for (const auto& [endpoints, told, raw] : cases) {
    sign_in_at(endpoints);
    EXPECT_EQ(error_of([&] { updater.check_update(); }), told);
    EXPECT_THAT(logged.lines().back(), testing::HasSubstr(raw));
  }
}

TEST(DisplayDate, DropsLeadingAndTrailingZeros) {
  EXPECT_EQ(display_date("2025-03-01T09:05:00+08:00"), "2025-03-01 9:05:00.0 +08:00:00");
  EXPECT_EQ(display_date("2025-03-01T00:05:00.250Z"), "2025-03-01 0:05:00.25 +00:00:00");
  EXPECT_EQ(display_date("yesterday"), std::nullopt);
}

}  // namespace
}  // namespace zelvik::account
