#include "desktop/account/sync.h"

#include <future>

#include "base/testing/manual_clock.h"
#include "base/text.h"
#include "desktop/account/account_files.h"
#include "desktop/account/testing/fixtures.h"
#include "platform/files.h"

namespace zelvik::account {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

const TestReply not_modified{.status = 304};
const TestReply expired{.status = 403, .body = R"({"error": "expired"})"};

class SyncTest : public AccountTest {
 protected:
  SyncTest() {
    state.settings.update([](Settings& settings) { settings.auto_connect = false; });
  }

  TestReply profile_reply(const Json& fields) const {
    Json document = minimal_profile();
    document.update(fields);
    TestReply reply = signed_reply(compact(document));
    reply.headers.emplace_back("ETag", "\"tag\"");
    return reply;
  }
  TestReply profile_named(const char* name) const { return profile_reply({{"name", name}}); }

  void sign_in(const char* name, const char* token = "first-token") {
    reply.set(profile_named(name));
    sync.sync_profile(access_code({server.url()}, token));
  }

  SyncResult refresh_with(TestReply answer) {
    reply.set(std::move(answer));
    return sync.refresh_profile();
  }

  /// The token and the profile's name as the next start would find them.
  std::string after_restart() {
    AppState next{dir.path(), recent_log};
    load_account(next);
    if (!next.account.get()) return "signed out";
    const std::optional<CachedProfile> profile = next.profile.get();
    if (!profile) return "no profile";
    EXPECT_EQ(profile->document["name"], profile->meta.name);
    return next.account.get()->token + " " + profile->meta.name;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const fs::path& path : fs::directory_iterator{dir.path()}) names.push_back(to_utf8(path.filename()));
    std::ranges::sort(names);
    return names;
  }

  Guarded<TestReply> reply;
  TestHttpServer server{[this](const SeenRequest&) { return reply.get(); }};
  FakeConnection connection;
  ManualClock clock;
  ProfileSync sync{state, events, connection, clock};
};

TEST_F(SyncTest, AnImportIsStoredWithoutASecretInTheClearAndConnects) {
  state.settings.update([](Settings& settings) { settings.auto_connect = true; });
  reply.set(
      profile_reply({{"name", "甲"}, {"assistant", {{"base_url", "https://m"}, {"api_key", "model-key"}}}}));

  EXPECT_EQ(sync.sync_profile(access_code({unreachable_url(), server.url()})).node_count, 1u);

  EXPECT_EQ(after_restart(), "first-token 甲");
  EXPECT_EQ(state.settings.snapshot().assistant.api_key, "model-key");
  EXPECT_TRUE(eventually([&] {
    return connection.calls() == std::vector<std::string>{"reconnect", "start"};
  }));
  std::string written = join(logged.lines(), "\n");
  for (const std::string& name : files()) written += platform::read_file(dir / name);
  for (const char* secret : {"first-token", "node-secret", "model-key"})
    EXPECT_FALSE(contains(written, secret));
}

TEST_F(SyncTest, ARefusedImportChangesNothing) {
  constexpr char unsigned_text[] = "服务器发来的配置没通过签名校验，没有采用。稍后再试；还不行就联系管理员";
  sign_in("甲");
  TestReply tampered = profile_named("乙");
  tampered.body += ' ';
  const std::pair<TestReply, const char*> cases[] = {
      {tampered, unsigned_text},
      {{.body = tampered.body}, unsigned_text},
      {signed_reply("{"), "服务器返回的配置不是有效 JSON"},
      {signed_reply("{}"), "配置缺少 singbox 段"},
      {not_modified, "服务器返回了空响应（304）"},
      {{.status = 401}, "激活码无效，请联系管理员（401）"},
      {{.status = 403, .body = R"({"error": "no_nodes"})"}, "当前账号没有可用线路，请联系管理员"},
      {{.status = 403, .body = "<html>"}, "账号已被停用，请联系管理员"},
      {{.status = 429}, "请求过于频繁，请稍后再试"},
      {{.status = 500}, "服务器暂时出了点问题，稍后再试"},
      {{.status = 502}, "服务器暂时出了点问题，稍后再试"},
      {{.status = 404}, "服务器没有接受这个请求。稍后再试；还不行就联系管理员"},
  };
  for (const auto& [answer, text] : cases) {
    reply.set(answer);
    EXPECT_EQ(error_of([&] { sync.sync_profile(access_code({server.url()}, "second-token")); }), text);
  }
  EXPECT_EQ(after_restart(), "first-token 甲");
  EXPECT_FALSE(state.runtime.lock()->syncing);
}

TEST_F(SyncTest, AnImportThatCannotBeWrittenLeavesThePreviousAccountWhole) {
  // An account whose profile.json was lost is still the user's, and stays until the new one is whole.
  for (const bool old_profile : {true, false}) {
    sign_in("甲");
    if (!old_profile) fs::remove(dir / "profile.json");
    const std::string old_account = platform::read_file(dir / "account.json");
    const std::vector<std::string> before = files();
    for (const char* temporary : {"profile.tmp", "profile.meta.tmp", "account.tmp"}) {
      platform::create_folder(dir / temporary / "in the way");
      EXPECT_THROW(sign_in("乙", "second-token"), Error);
      fs::remove_all(dir / temporary);

      EXPECT_EQ(after_restart(), old_profile ? "first-token 甲" : "no profile") << temporary;
      EXPECT_EQ(platform::read_file(dir / "account.json"), old_account) << temporary;
      EXPECT_EQ(state.account.get()->token, "first-token");
      EXPECT_EQ(files(), before) << temporary;
    }
    sign_in("乙", "second-token");
    EXPECT_EQ(after_restart(), "second-token 乙");
    EXPECT_THAT(files(), ElementsAre("account.json", "profile.json", "profile.meta.json", "settings.json"));
  }
}

TEST_F(SyncTest, AStartUndoesAnImportThatWasCutOff) {
  const auto file = [&](std::string_view name, std::string_view kind) {
    return dir / fmt::format("{}.{}", name, kind);
  };
  // The old files are set aside one by one, and then the new ones are written in this order.
  const std::array set_aside{"account", "profile", "profile.meta"};
  const std::array written{"profile", "profile.meta", "account"};
  const std::size_t all_steps = set_aside.size() + written.size();
  sign_in("乙", "second-token");
  for (const char* name : written) fs::copy_file(file(name, "json"), file(name, "new"));
  const std::vector<std::string> replaced = files();

  // An account may lack its profile or its meta file; the new one's must not be left beside it.
  for (const char* missing : {"", "profile.meta", "profile"}) {
    for (std::size_t steps = 1; steps <= all_steps; ++steps) {
      sign_in("甲");
      if (*missing) fs::remove(file(missing, "json"));
      const std::vector<std::string> before = files();
      const std::string expected = std::string_view{missing} == "profile" ? "no profile" : "first-token 甲";
      for (std::size_t step = 0; step < steps; ++step) {
        if (step < set_aside.size()) {
          // A missing profile is set aside as an empty file.
          const char* name = set_aside[step];
          if (fs::exists(file(name, "json"))) {
            fs::rename(file(name, "json"), file(name, "previous"));
          } else if (std::string_view{name} == "profile") {
            platform::write_file(file(name, "previous"), "");
          }
        } else {
          const char* name = written[step - set_aside.size()];
          fs::copy_file(file(name, "new"), file(name, "json"));
        }
      }
      const bool done = steps == all_steps;
      EXPECT_EQ(after_restart(), done ? "second-token 乙" : expected) << steps << missing;
      EXPECT_EQ(files(), done ? replaced : before) << steps << missing;
    }
  }
}

TEST_F(SyncTest, ARefreshReconnectsOnlyForANewTextAndFollowsBlocks) {
  EXPECT_EQ(error_of([&] { sync.refresh_profile(); }), "尚未导入激活码");
  sign_in("甲");
  connect_through(1);

  EXPECT_FALSE(refresh_with(profile_named("甲")).changed);
  EXPECT_EQ(server.requests().back().header("If-None-Match"), "\"tag\"");
  EXPECT_TRUE(refresh_with(profile_named("甲二")).changed);
  EXPECT_EQ(refresh_with(expired).meta.blocked_reason, "expired");
  EXPECT_THAT(platform::read_file(dir / "profile.meta.json"), testing::HasSubstr("expired"));

  clock.advance(10s);
  const ProfileMeta restored = refresh_with(not_modified).meta;
  EXPECT_EQ(restored.blocked_reason, std::nullopt);
  EXPECT_EQ(restored.last_sync, clock.unix_seconds());

  refresh_with(profile_reply({{"blocked", "disabled"}}));
  EXPECT_EQ(refresh_with(not_modified).meta.blocked_reason, "disabled");
  EXPECT_THAT(connection.calls(), ElementsAre("reconnect", "reconnect", "stop", "stop"));
}

TEST_F(SyncTest, AnUnchangedProfileGivesBackTheEndpointThatTheSettingsLost) {
  const Json offer = {{"base_url", "https://model.example/v1"}, {"api_key", "sk-account"}};
  reply.set(profile_reply({{"assistant", offer}}));
  sync.sync_profile(access_code({server.url()}, "token"));
  ASSERT_TRUE(state.settings.snapshot().assistant.managed);
  state.settings.update([](Settings& settings) { settings.assistant = {}; });

  refresh_with(not_modified);
  const AssistantConfig restored = state.settings.snapshot().assistant;
  EXPECT_EQ(std::tie(restored.base_url, restored.api_key, restored.managed),
            std::tuple("https://model.example/v1", "sk-account", true));

  state.settings.update([](Settings& settings) { settings.assistant.model = "chosen"; });
  refresh_with(not_modified);
  EXPECT_EQ(state.settings.snapshot().assistant.model, "chosen");

  state.settings.update([](Settings& settings) { settings.assistant = {.opt_out = true}; });
  refresh_with(not_modified);
  EXPECT_FALSE(state.settings.snapshot().assistant.managed);
}

TEST_F(SyncTest, WhileConnectedAFailedFetchIsTriedThroughTheProxy) {
  sign_in("甲");
  TestHttpServer proxy{{profile_named("经代理")}};
  connect_through(proxy.port());
  EXPECT_EQ(refresh_with({.status = 401}).meta.name, "经代理");
}

TEST_F(SyncTest, ALateAnswerForThePreviousAccountChangesNothing) {
  for (const TestReply& late : {profile_named("迟到"), not_modified, expired}) {
    std::promise<void> replaced;
    TestHttpServer slow{[&](const SeenRequest& request) {
      if (!request.header("If-None-Match")) return profile_named("甲");
      replaced.get_future().wait();
      return late;
    }};
    sync.sync_profile(access_code({slow.url()}));
    auto refresh = std::async(std::launch::async, [&] { return error_of([&] { sync.refresh_profile(); }); });
    EXPECT_TRUE(eventually([&] { return slow.requests().size() == 2; }));

    sign_in("乙", "second-token");
    const std::optional<ProfileMeta> meta = profile_meta_snapshot(state);
    clock.advance(10s);
    replaced.set_value();

    EXPECT_EQ(refresh.get(), "账号已经换了，这次同步的结果不要了");
    EXPECT_EQ(profile_meta_snapshot(state), meta);
    EXPECT_EQ(after_restart(), "second-token 乙");
  }
}

TEST_F(SyncTest, TheBackgroundSyncWaitsForTheIntervalAndBacksOffAfterAFailure) {
  sign_in("甲");
  reply.set({.status = 500});
  sync.start_background_sync();
  const auto refreshes_after = [&](Duration time) {
    clock.await_sleepers();
    clock.advance(time);
    clock.await_sleepers();
    return server.requests().size() - 1;
  };
  EXPECT_EQ(refreshes_after(3500s), 0u);
  EXPECT_EQ(refreshes_after(100s), 1u);
  reply.set(not_modified);
  EXPECT_EQ(refreshes_after(240s), 1u);
  EXPECT_EQ(refreshes_after(60s), 2u);
  EXPECT_EQ(refreshes_after(600s), 2u);
}

TEST_F(SyncTest, AStartReadsPlainFilesAndSurvivesDamagedOnes) {
  Json document = minimal_profile();
  document["name"] = "旧";
  platform::write_file(dir / "profile.json", compact(document));
  platform::write_file(dir / "profile.meta.json", "{");
  EXPECT_EQ(after_restart(), "signed out");

  platform::write_file(dir / "account.json", R"({"token": "plain"})");
  EXPECT_EQ(after_restart(), "plain 旧");

  platform::write_file(dir / "profile.json", "{}");
  EXPECT_EQ(after_restart(), "no profile");
  EXPECT_THAT(logged.lines(), Contains("cached profile is invalid, ignoring"));
}

TEST_F(SyncTest, ABrokenAccountFileIsKeptBesideAndTheUserIsTold) {
  sign_in("甲");
  platform::write_file(dir / "account.json", R"({"token": )");
  AppState next{dir.path(), recent_log};
  load_account(next);
  EXPECT_EQ(next.account.get(), std::nullopt);
  EXPECT_EQ(platform::read_file(dir / "account.json.broken"), R"({"token": )");
  EXPECT_FALSE(platform::path_exists(dir / "account.json"));
  EXPECT_THAT(next.notices.get(), ElementsAre(testing::HasSubstr("账号文件坏了")));
}

TEST_F(SyncTest, LogoutForgetsTheAccountAndKeepsTheSettings) {
  sign_in("甲");
  platform::write_file(dir / "config.json", "{}");
  state.runtime.lock()->nodes = {{"东京", 1}};

  sync.logout();

  EXPECT_THAT(files(), ElementsAre("settings.json"));
  EXPECT_EQ(connection.calls().back(), "stop");
  EXPECT_FALSE(state.account.get() || state.profile.get());
  EXPECT_THAT(state.runtime.get().nodes, IsEmpty());
  EXPECT_NO_THROW(sync.logout());
}

TEST_F(SyncTest, LogoutRunsEveryStepAndThenAdmitsThatTheAccountFileStayed) {
  sign_in("甲");
  fs::remove(dir / "account.json");
  platform::create_folder(dir / "account.json" / "undeletable");

  EXPECT_THROW(sync.logout(), Error);

  EXPECT_THAT(files(), ElementsAre("account.json", "settings.json"));
  EXPECT_FALSE(state.account.get() || state.profile.get());
}

}  // namespace
}  // namespace zelvik::account
