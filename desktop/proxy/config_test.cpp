#include "desktop/proxy/config.h"

#include "base/testing/helpers.h"
#include "desktop/proxy/rule_set_entry.h"
#include "platform/files.h"

namespace zelvik::proxy {
namespace {

const Session session{.api_port = 17891, .api_secret = "secret", .mixed_port = 17890};

TEST(CoreConfig, KeepsTheProfilesRoutingAndReplacesWhatIsLocal) {
  const Json singbox = parse_json(R"({
    "log": {"output": "C:/evil"}, "inbounds": [{"type": "mixed", "listen": "0.0.0.0"}],
    "experimental": {"v2ray_api": {}}, "dns": {"strategy": "ipv4_only"}})");
  EXPECT_EQ(build_core_config(singbox, false, {}, session), parse_json(R"({
    "dns": {"strategy": "ipv4_only"},
    "experimental": {
      "cache_file": {"enabled": true, "path": "cache.db"},
      "clash_api": {"external_controller": "127.0.0.1:17891", "secret": "secret", "default_mode": "Rule"}},
    "inbounds": [{"type": "mixed", "tag": "mixed-in", "listen": "127.0.0.1", "listen_port": 17890}],
    "log": {"level": "info", "timestamp": true},
    "outbounds": [{"type": "direct", "tag": "direct"}],
    "route": {"auto_detect_interface": true, "final": "PROXY"}})"));
  EXPECT_EQ(build_core_config(singbox, true, {}, session)["inbounds"][1], parse_json(R"({
    "type": "tun", "tag": "tun-in", "address": ["172.19.0.1/30", "fdfe:dcba:9876::1/126"],
    "auto_route": true, "strict_route": true, "stack": "mixed"})"));
}

TEST(CoreConfig, LeavesWhatTheProfileDecidedOrGarbled) {
  for (
      const char* text : {
          R"({"outbounds": [{"tag": "direct", "type": "block"}], "route": {"final": "direct", "auto_detect_interface": false}})",
          R"({"outbounds": null, "route": 5})",
      }) {
    const Json singbox = parse_json(text);
    const Json config = build_core_config(singbox, false, {}, session);
    EXPECT_EQ(config["outbounds"], singbox["outbounds"]);
    EXPECT_EQ(config["route"], singbox["route"]);
  }
  EXPECT_EQ(error_of([] { build_core_config(Json::array(), false, {}, session); }), "singbox 段不是对象");
}

TEST(CoreConfig, PointsOnlyAtCopiesThatExist) {
  const TempDir data;
  platform::create_folder(data / "rulesets/folder.srs");
  platform::write_file(data / "rulesets/geoip-cn.srs", "SRS");
  platform::write_file(data / "outside.srs", "SRS");
  const Json singbox = parse_json(R"({"route": {"rule_set": [
    {"type": "remote", "tag": "geoip-cn", "format": "binary", "url": "u", "download_detour": "PROXY", "update_interval": "1d"},
    {"type": "remote", "tag": "missing", "url": "u"}, {"type": "remote", "tag": "folder", "url": "u"},
    {"type": "remote", "tag": "../outside", "url": "u"}, {"type": "inline", "tag": "geoip-cn"}, 7]}})");

  Json expected = singbox["route"]["rule_set"];
  expected[0] = {
      {"type", "local"}, {"tag", "geoip-cn"}, {"format", "binary"}, {"path", "rulesets/geoip-cn.srs"}};
  EXPECT_EQ(build_core_config(singbox, true, data.path(), session)["route"]["rule_set"], expected);
  expected[0]["path"] = to_utf8(data / "rulesets/geoip-cn.srs");
  EXPECT_EQ(build_core_config(singbox, false, data.path(), session)["route"]["rule_set"], expected);
}

TEST(RuleSetEntry, OnlyASafeTagNamesAFile) {
  EXPECT_EQ(rule_set_file_name("geosite-ai-!cn@x_1.2"), "geosite-ai-!cn@x_1.2.srs");
  EXPECT_TRUE(rule_set_file_name(std::string(64, 'a')));
  EXPECT_FALSE(rule_set_file_name(std::string(65, 'a')));
  for (const char* tag : {"", ".a", "a..b", "a/b", "a\\b", "c:a", "中"})
    EXPECT_FALSE(rule_set_file_name(tag)) << tag;
}

TEST(RuleSetEntry, ReadsTheAgeLimitOrFallsBackToADay) {
  const std::pair<Json, std::uint64_t> cases[] = {
      {"12h", 43'200}, {" 30m ", 1800}, {"+2d", 172'800}, {"0h", 0},      {"7", 86'400},
      {"10w", 86'400}, {"-5m", 86'400}, {"+s", 86'400},   {3600, 86'400},
  };
  const auto limit_of = [](const Json& given) {
    return parse_rule_set_entry({{"tag", "a"}, {"url", "u"}, {"update_interval", given}})->update_interval;
  };
  for (const auto& [given, seconds] : cases) EXPECT_EQ(limit_of(given), seconds) << given;
  EXPECT_GT(limit_of("9223372036854775808d"), 86'400u);
}

TEST(RuleSetEntry, IsBinaryByItsFormatOrElseByItsAddress) {
  const auto entries = remote_rule_set_entries(parse_json(R"({"route": {"rule_set": [
    {"type": "remote", "tag": "a", "url": "https://x/a.srs?raw=1"},
    {"type": "remote", "tag": "b", "url": "https://x/b.srs", "format": "source"},
    {"type": "remote", "tag": "no-address"}, {"type": "local", "tag": "local", "url": "u"}]}})"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].binary);
  EXPECT_FALSE(entries[1].binary);
}

}  // namespace
}  // namespace zelvik::proxy
