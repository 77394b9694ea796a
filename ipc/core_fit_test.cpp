/*
 * Runs small configurations through the fitting for several core versions and compares the
 * refusal, the notes and the changed configuration. One shape that 1.13 refuses and one that 1.12
 * refuses are enough to show which line a version was held to.
 */
#include "ipc/core_fit.h"

#include "base/testing/helpers.h"

namespace zelvik::ipc {
namespace {

// Gives the refusal's text, or "(no error)" when the configuration fits. The fitted copy and its
// notes are dropped.
std::string verdict(std::string_view config, const std::optional<std::string>& core) {
  Json fitted = parse_json(config);
  return error_of([&] { fit_to_core(fitted, core); });
}

// Outside the line a core reads as the nearer line does, and one that does not say is held to both.
TEST(CoreFit, ACoreOfAnotherOrUnknownVersionIsHeldToTheNearestLineOrToBoth) {
  const char* legacy_dns = R"({"dns": {"servers": [{"tag": "old", "address": "local"}]}})";
  const char* naive = R"({"outbounds": [{"type": "naive", "tag": "n"}]})";
  const std::string misfit = "线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：";
  // Minor 11 is read as 12, where the old DNS form only earns a warning; minor 14 is read as 13,
  // which runs naive.
  EXPECT_EQ(verdict(legacy_dns, "1.11.15"), "(no error)");
  EXPECT_EQ(verdict(naive, "1.14.0-alpha.2"), "(no error)");
  EXPECT_EQ(verdict(legacy_dns, "1.14.0-alpha.2"),
            misfit + "sing-box 1.14.0-alpha.2 不接受 dns.servers[0] 处的旧写法 DNS 服务器（没有 type）");
  EXPECT_EQ(verdict(legacy_dns, std::nullopt),
            misfit + "版本不明的 sing-box 不接受 dns.servers[0] 处的旧写法 DNS 服务器（没有 type）");
  // "dev" has no numbers to read, so the stricter of the two readings applies, as it does without
  // a version.
  EXPECT_EQ(verdict(naive, "dev"), misfit + "sing-box dev 不接受 outbounds[0] 处的 naive 出站");
  EXPECT_EQ(verdict(naive, std::nullopt), misfit + "版本不明的 sing-box 不接受 outbounds[0] 处的 naive 出站");
}

// Keys are read as the core reads them, and what is added goes where the core will look for it.
TEST(CoreFit, ReadsKeysAsTheCoreDoesAndMendsWhereItLooks) {
  EXPECT_THAT(verdict(R"({"OutBounds": [{"TYPE": "dns", "tag": "d"}]})", "1.12.24"),
              testing::EndsWith("sing-box 1.12.24 不接受 outbounds[0] 处的 dns 类型的出站"));
  // Of the three nodes only the first needs mending: the second is an IP address and the third
  // names its resolver. "Final" chooses b over the first server, a.
  Json config = parse_json(R"({
    "dns": {"servers": [{"type": "udp", "tag": "a", "server": "1.1.1.1"}, {"type": "local", "tag": "b"}],
            "Final": "b"},
    "outbounds": [{"type": "trojan", "tag": "t", "server": "t.example"},
                  {"type": "trojan", "tag": "by-ip", "server": "203.0.113.9"},
                  {"type": "trojan", "tag": "resolved", "server": "r.example", "domain_resolver": "a"}],
    "Route": {"GeoSite": {"path": "geosite.db"}, "final": "t"}})");
  EXPECT_THAT(fit_to_core(config, "1.13.2"),
              testing::ElementsAre("route.geosite：哪版内核都不读它，没交给内核",
                                   "outbounds[0] 处的没有 domain_resolver 的域名节点：已加上 "
                                   "route.default_domain_resolver = b，和 1.12 一样用默认的 DNS 服务器"));
  // The new key goes into "Route" as it is spelled; a second "route" beside it would leave two
  // keys that the core reads as one.
  EXPECT_EQ(config["Route"], parse_json(R"({"default_domain_resolver": "b", "final": "t"})"));
  EXPECT_FALSE(config.contains("route"));
}

}  // namespace
}  // namespace zelvik::ipc
