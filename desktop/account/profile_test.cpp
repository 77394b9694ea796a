#include "desktop/account/profile.h"

#include "desktop/account/testing/fixtures.h"

namespace zelvik::account {
namespace {

using testing::ElementsAre;

using ProfileTest = AccountTest;

Json profile_with(std::string_view patch) {
  Json document = minimal_profile();
  document.merge_patch(parse_json(patch));
  return document;
}

ProfileMeta meta_with(std::string_view patch) {
  return parse_profile(profile_with(patch), {.endpoints = {"https://old"}}, 0);
}

TEST_F(ProfileTest, NamesWhatADocumentLacks) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"singbox": []})", "配置缺少 singbox 段"},
      {R"({"singbox": {"outbounds": {}}})", "配置缺少 outbounds"},
      {R"({"singbox": {"outbounds": [{"tag": "proxy"}, {"tag": "AUTO"}, 5]}})",
       "配置缺少 PROXY / AUTO 出站组"},
      {R"({"singbox": {"route": ["final"]}})", "配置缺少 route.final"},
  };
  for (const auto& [patch, text] : cases) {
    const Json document = profile_with(patch);
    EXPECT_EQ(error_of([&] { validate_profile(document); }), text);
  }
}

TEST_F(ProfileTest, SummarisesADocument) {
  const std::pair<const char*, std::uint64_t> intervals[] = {
      {"120", 300}, {"301", 301}, {"-5", 3600}, {"600.5", 3600}, {R"("600")", 3600}};
  for (const auto& [given, taken] : intervals) {
    EXPECT_EQ(meta_with(fmt::format(R"({{"update_interval": {}}})", given)).update_interval, taken) << given;
  }
  EXPECT_EQ(
      meta_with(R"({"singbox": {"outbounds": [{"type": "vless"}, {"type": "dns"}, {}, 5]}})").node_count, 3u);
  EXPECT_THAT(meta_with(R"({"endpoints": [" https://a", "ftp://b"]})").endpoints, ElementsAre("https://old"));
  EXPECT_THAT(meta_with(R"({"endpoints": ["https://a/"]})").endpoints, ElementsAre("https://a"));
  EXPECT_EQ(meta_with(R"({"name": ""})").name, "");
  EXPECT_EQ(meta_with("{}").name, "Zelvik");
  EXPECT_EQ(meta_with(R"({"blocked": " expired "})").blocked_reason, "expired");
  EXPECT_EQ(meta_with(R"({"blocked": "  "})").blocked_reason, std::nullopt);
}

TEST_F(ProfileTest, TakesOverTheModelServiceOnceAndNotAgainstTheUsersChoice) {
  const auto offer = [&](const char* assistant, Takeover takeover) {
    const CachedProfile profile{.document = profile_with(fmt::format(R"({{"assistant": {}}})", assistant))};
    apply_assistant_endpoint(state, events, profile, takeover);
    return events.payloads("assistant://config").size();
  };
  const char* const complete = R"({"base_url": " https://m ", "api_key": "k"})";
  state.settings.update([](Settings& settings) { settings.assistant = {.model = "mine", .opt_out = true}; });

  EXPECT_EQ(offer(complete, Takeover::unless_declined), 0u);
  EXPECT_EQ(offer(R"({"base_url": "https://m", "api_key": " "})", Takeover::forced), 0u);
  EXPECT_EQ(offer(complete, Takeover::forced), 1u);
  EXPECT_EQ(state.settings.snapshot().assistant,
            (AssistantConfig{.base_url = "https://m", .api_key = "k", .model = "mine", .managed = true}));
  EXPECT_EQ(offer(complete, Takeover::unless_declined), 1u);
  EXPECT_EQ(offer(R"({"base_url": "https://m", "api_key": "k", "model": "new"})", Takeover::unless_declined),
            2u);
}

}  // namespace
}  // namespace zelvik::account
