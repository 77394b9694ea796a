/*
 * Checks how a profile's section becomes the core's configuration, and which profiles and rule-set
 * files are refused with which words. Most cases build a configuration with `build_core_config`
 * and compare the JSON, once for the service (`tun`) and once for a core of our own, since the
 * paths of the rule sets differ between the two. The checks get the same `tun` and folder as the
 * build before them, because those decide which paths are allowed. The last tests cover the
 * reading of single rule-set entries: file name, age limit and format.
 */
#include "desktop/proxy/config.h"

#include "base/testing/helpers.h"
#include "desktop/proxy/rule_set_entry.h"
#include "ipc/testing/rule_set_files.h"
#include "platform/files.h"

namespace zelvik::embedded {
std::string_view rich_profile();
}

namespace zelvik::proxy {
namespace {

// Fixed values, so that the expected JSON can be written out: 17891 shows up in
// `external_controller`, 17890 as the mixed inbound's port.
const Session session{.api_port = 17891, .api_secret = "secret", .mixed_port = 17890};

TEST(CoreConfig, KeepsTheProfilesRoutingAndReplacesWhatIsLocal) {
  const Json singbox = parse_json(R"({
    "log": {"output": "C:/evil"}, "inbounds": [{"type": "mixed", "listen": "0.0.0.0"}],
    "experimental": {"v2ray_api": {}}, "dns": {"strategy": "ipv4_only"}})");
  // The whole document is compared, so a trace of the profile's own `log`, `inbounds` or
  // `experimental` would show: these sections are replaced, not merged. `dns` passes through,
  // while `outbounds` and `route` are filled in because the profile has neither.
  EXPECT_EQ(build_core_config(singbox, false, {}, session), parse_json(R"({
    "dns": {"strategy": "ipv4_only"},
    "experimental": {
      "cache_file": {"enabled": true, "path": "cache.db"},
      "clash_api": {"external_controller": "127.0.0.1:17891", "secret": "secret", "default_mode": "Rule"}},
    "inbounds": [{"type": "mixed", "tag": "mixed-in", "listen": "127.0.0.1", "listen_port": 17890}],
    "log": {"level": "info", "timestamp": true},
    "outbounds": [{"type": "direct", "tag": "direct"}],
    "route": {"auto_detect_interface": true, "final": "PROXY"}})"));
  // The tun inbound comes second, after the mixed one, which is there in both modes.
  EXPECT_EQ(build_core_config(singbox, true, {}, session)["inbounds"][1], parse_json(R"({
    "type": "tun", "tag": "tun-in", "address": ["172.19.0.1/30", "fdfe:dcba:9876::1/126"],
    "auto_route": true, "strict_route": true, "stack": "mixed"})"));
}

TEST(CoreConfig, LeavesWhatTheProfileDecidedOrGarbled) {
  // The first profile has an outbound tagged `direct`, though of another type, and its own two
  // route values; the tag alone keeps a second `direct` from being added. In the other one `null`
  // and 5 are present but of the wrong type, so they are left for the core to refuse.
  for (const char* text : {
           R"({"outbounds": [{"tag": "direct", "type": "http", "server": "10.0.0.1", "server_port": 3128}],
              "route": {"final": "direct", "auto_detect_interface": false}})",
           R"({"outbounds": null, "route": 5})",
       }) {
    const Json singbox = parse_json(text);
    const Json config = build_core_config(singbox, false, {}, session);
    EXPECT_EQ(config["outbounds"], singbox["outbounds"]);
    EXPECT_EQ(config["route"], singbox["route"]);
  }
  EXPECT_EQ(error_of([] { build_core_config(Json::array(), false, {}, session); }), "singbox 段不是对象");
}

TEST(CoreConfig, PointsOnlyAtCopiesThatExistAndSaysWhatFormatTheyAre) {
  const TempDir data;
  // A folder with the name of a copy: existing is not enough, it has to be a file.
  platform::create_folder(data / "rulesets/folder.srs");
  // `outside.srs` lies next to the folder of copies, where the tag `../outside` would lead if it
  // were taken as a path.
  for (const char* name : {"rulesets/geoip-cn.srs", "rulesets/ads.srs", "rulesets/lan.srs", "outside.srs"})
    platform::write_file(data / name, ipc::empty_binary_rule_set());
  const Json singbox = parse_json(R"({"route": {"rule_set": [
    {"type": "remote", "tag": "geoip-cn", "format": "binary", "url": "u", "download_detour": "PROXY", "update_interval": "1d"},
    {"type": "remote", "tag": "ads", "url": "https://r.example/ads.srs?raw=1"},
    {"type": "remote", "tag": "lan", "url": "https://r.example/lan.json"},
    {"type": "remote", "tag": "missing", "url": "u"}, {"type": "remote", "tag": "folder", "url": "u"},
    {"type": "remote", "tag": "../outside", "url": "u"}, {"type": "inline", "tag": "geoip-cn"}, 7]}})");

  // Starts from the profile's own list, so the entries from the fourth on are expected unchanged:
  // no copy, a folder, an unsafe tag, an inline set and a number.
  Json expected = singbox["route"]["rule_set"];
  // Only these four keys may be left; the address, the detour and the interval mean nothing for a
  // local file.
  const auto local = [](const char* tag, const char* format, const std::string& path) {
    return Json{{"type", "local"}, {"tag", tag}, {"format", format}, {"path", path}};
  };
  expected[0] = local("geoip-cn", "binary", "rulesets/geoip-cn.srs");
  expected[1] = local("ads", "binary", "rulesets/ads.srs");
  // The address ends in `.json`, so the format is `source`, although the copy is called `lan.srs`.
  expected[2] = local("lan", "source", "rulesets/lan.srs");
  EXPECT_EQ(build_core_config(singbox, true, data / "rulesets", session)["route"]["rule_set"], expected);
  // Without the service the core gets the full path of the copy; with it, the path above, relative
  // to the service's folder.
  expected[0]["path"] = to_utf8(data / "rulesets/geoip-cn.srs");
  expected[1]["path"] = to_utf8(data / "rulesets/ads.srs");
  expected[2]["path"] = to_utf8(data / "rulesets/lan.srs");
  EXPECT_EQ(build_core_config(singbox, false, data / "rulesets", session)["route"]["rule_set"], expected);
}

// Every common kind of node, groups, typed DNS with its rules, and rule sets of both formats, local and
// remote, as an account server writes them for the core: the file is one that the core can check.
/// Every common kind of node, groups, typed DNS with its rules, and rule sets of both formats, local and
/// remote, as an account server writes them for the supported line: a file that the core can check.
Json rich_profile() { return parse_json(embedded::rich_profile()); }

/// The same in the shapes of 1.10 and 1.11, which the supported line no longer takes: DNS servers by
/// address, and WireGuard as an outbound.
Json older_rich_profile() {
  Json profile = rich_profile();
  profile["dns"]["servers"] = parse_json(R"([
    {"tag": "doh", "address": "https://dns.example/dns-query", "address_resolver": "local-dns", "detour": "PROXY"},
    {"tag": "local-dns", "address": "223.5.5.5", "detour": "direct"},
    {"tag": "fake", "address": "fakeip"}, {"tag": "block", "address": "rcode://success"}])");
  profile["dns"]["fakeip"] = {{"enabled", true}, {"inet4_range", "198.18.0.0/15"}};
  // Appended last, and the refusal in the next test names its place, `outbounds[10]`: another
  // outbound in the rich profile would move that number.
  profile["outbounds"].push_back(parse_json(R"({"type": "wireguard", "tag": "大阪 WG", "server": "wg.example",
    "server_port": 51820, "local_address": ["10.0.0.2/32"],
    "private_key": "kH9gBNk7jdBu45bogMuXkHkZCV8KRps98Tsf/rxknFe=",
    "peer_public_key": "8SmJR+SpnF9TXucd97fWhV+BkOZ39ADvuzoqSvViTxk=", "reserved": [1, 2, 3], "mtu": 1408})"));
  // With the endpoint gone, WireGuard is present only as an outbound, so the build adds no rule
  // against what peers open.
  profile.erase("endpoints");
  profile["route"].erase("default_domain_resolver");
  return profile;
}

TEST(CoreConfig, ARichProfilePassesTheCheckInBothModes) {
  const TempDir data;
  const std::string binary = ipc::empty_binary_rule_set(3);
  const std::string source = R"({"version": 3, "rules": [{"domain_suffix": ["doubleclick.net"]}]})";
  platform::create_folder(data / "rulesets");
  platform::write_file(data / "rulesets/geosite-cn.srs", binary);
  platform::write_file(data / "rulesets/geoip-cn.srs", binary);
  platform::write_file(data / "rulesets/geosite-ads.srs", source);

  const Json refused_from_peers = parse_json(R"({"inbound": ["大阪 WG"], "action": "reject"})");
  // The rule has to come first: behind a rule of the profile that already matched, it would not be
  // asked.
  EXPECT_EQ(build_core_config(rich_profile(), true, data / "rulesets", session)["route"]["rules"][0],
            refused_from_peers);
  // A profile without a route gets one, with this rule alone in its list.
  EXPECT_EQ(build_core_config(parse_json(R"({"endpoints": [{"type": "wireguard", "tag": "大阪 WG"}]})"),
                              false, data / "rulesets", session)["route"]["rules"],
            Json::array({refused_from_peers}));
  EXPECT_EQ(build_core_config(older_rich_profile(), true, data / "rulesets", session)["route"]["rules"],
            older_rich_profile()["route"]["rules"]);

  for (const bool tun : {false, true}) {
    const Json config = build_core_config(rich_profile(), tun, data / "rulesets", session);
    EXPECT_EQ(error_of([&] { check_core_config_allowed(config, tun, data / "rulesets"); }), "(no error)")
        << tun;
  }
  const Json config = build_core_config(rich_profile(), true, data / "rulesets", session);
  const std::vector<std::pair<std::string, std::string>> files{
      {"geosite-cn.srs", binary}, {"geoip-cn.srs", binary}, {"geosite-ads.srs", source}};
  EXPECT_EQ(error_of([&] { check_rule_set_files_allowed(config, files, true, data / "rulesets", "1.12.0"); }),
            "(no error)");

  // It fits each core of the line as it stands; the older one fits none of them.
  for (const char* core : {"1.12.24", "1.13.2"}) {
    // A new capture for each core. `fit_to_core` logs a warning for each change it notes, so an
    // empty log means that nothing was noted.
    CapturedLog log;
    EXPECT_EQ(fit_to_core(rich_profile(), core), rich_profile()) << core;
    EXPECT_THAT(log.lines(), testing::IsEmpty()) << core;
  }
  // The text comes without the words about forbidden content, because `as_the_servers_fault` lets
  // a `Misfit` through as it is. Which place is named first depends on the core's version.
  EXPECT_EQ(
      error_of([] { fit_to_core(older_rich_profile(), "1.12.24"); }),
      "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：sing-box 1.12.24 不接受 "
      "outbounds[10] 处的 WireGuard 出站（现在要写成端点）");
  EXPECT_EQ(
      error_of([] { fit_to_core(older_rich_profile(), "1.13.2"); }),
      "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：sing-box 1.13.2 不接受 "
      "dns.servers[0] 处的旧写法 DNS 服务器（没有 type）");
}

TEST(CoreConfig, AProfileThatWouldStartAProgramIsTheServersFault) {
  const Json singbox =
      parse_json(R"({"outbounds": [{"type": "tor", "tag": "t", "executable_path": "C:\\x.exe"}]})");
  for (const bool tun : {false, true}) {
    // `direct` is appended behind the profile's outbounds, so the refused one is still number 0 in
    // the message.
    EXPECT_EQ(
        error_of([&] { check_core_config_allowed(build_core_config(singbox, tun, {}, session), tun, {}); }),
        "服务器下发的线路配置里有不允许的内容，请联系客服：配置里不允许 tor 类型的出站：outbounds[0]");
  }
  // The entry is local already, so the build leaves its path alone, and the file below is matched
  // to it by name.
  const Json config = build_core_config(parse_json(R"({"route": {"rule_set": [
    {"type": "local", "tag": "cn", "format": "source", "path": "rulesets/cn.srs"}]}})"),
                                        true, {}, session);
  EXPECT_EQ(error_of([&] {
              check_rule_set_files_allowed(config, {{"cn.srs", "<html>"}}, true, {}, "1.13.2");
            }),
            "服务器下发的线路配置里有不允许的内容，请联系客服：规则集 cn.srs 的内容不是 source 格式");
}

TEST(RuleSetEntry, OnlyASafeTagNamesAFile) {
  EXPECT_EQ(rule_set_file_name("geosite-ai-!cn@x_1.2"), "geosite-ai-!cn@x_1.2.srs");
  // 64 characters is the longest tag that still names a file.
  EXPECT_TRUE(rule_set_file_name(std::string(64, 'a')));
  EXPECT_FALSE(rule_set_file_name(std::string(65, 'a')));
  // Besides path characters and dots in the wrong place, these are names that Windows keeps for
  // devices, in either case and even with an ending, as in `lpt9.x`.
  for (const char* tag : {"", ".a", "a..b", "a/b", "a\\b", "c:a", "中", "COM1", "nul", "lpt9.x"})
    EXPECT_FALSE(rule_set_file_name(tag)) << tag;
}

TEST(RuleSetEntry, ReadsTheAgeLimitOrFallsBackToADay) {
  // Blanks around the value and a plus sign are accepted, and `0h` is a real limit of 0. No unit,
  // an unknown unit, a minus, a missing number or a JSON number gives a day, 86400 seconds.
  const std::pair<Json, std::uint64_t> cases[] = {
      {"12h", 43'200}, {" 30m ", 1800}, {"+2d", 172'800}, {"0h", 0},      {"7", 86'400},
      {"10w", 86'400}, {"-5m", 86'400}, {"+s", 86'400},   {3600, 86'400},
  };
  const auto limit_of = [](const Json& given) {
    return parse_rule_set_entry({{"tag", "a"}, {"url", "u"}, {"update_interval", given}})->update_interval;
  };
  for (const auto& [given, seconds] : cases) EXPECT_EQ(limit_of(given), seconds) << given;
  // 2^63 days. In 64 bits the product with 86400 would wrap to exactly 0, so the test asks for
  // more than a day, which rules out both the wrapped value and the fallback.
  EXPECT_GT(limit_of("9223372036854775808d"), 86'400u);
}

TEST(RuleSetEntry, IsBinaryByItsFormatOrElseByItsAddress) {
  // The query after `.srs` does not hide the ending, and a written format outweighs the address.
  // The entry without an address and the local one are left out, which leaves two.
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
