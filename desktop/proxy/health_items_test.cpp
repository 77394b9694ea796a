/*
 * Checks the wording and levels of the health items, then the summary drawn from a whole report.
 * Small builders make profiles and connection lists, and tables pair each result with its expected
 * text. The routing helpers run route_checks and routing_item together, so a case covers the path
 * from the core's JSON to the final item. No network or core is needed.
 */
#include "desktop/proxy/health_items.h"

#include "base/testing/helpers.h"

namespace zelvik::proxy {
namespace {

// Joins level and detail so that one string comparison checks both; hints are left to a separate
// test.
std::string shown(const HealthItem& item) { return fmt::format("{} {}", name_of(item.level), item.detail); }

ProfileMeta profile(std::optional<std::uint64_t> last_sync, std::optional<std::string> blocked_reason = {}) {
  ProfileMeta meta;
  meta.user_id = "u1";
  meta.node_count = 3;
  meta.last_sync = last_sync;
  meta.blocked_reason = std::move(blocked_reason);
  return meta;
}

/// Judges the samples a (proxy), b (proxy) and ad (reject), of which the core lists the given chains.
HealthItem routing(const std::map<std::string, Json>& chains) {
  // The list starts with a bare number and an entry whose metadata is null, so each routing case
  // also proves that malformed entries are passed over.
  Json listed = Json::array({7, {{"metadata", nullptr}}});
  for (const auto& [host, chain] : chains)
    listed.push_back({{"metadata", {{"host", host}}}, {"chains", chain}});
  // A host left out of `chains` is judged as rejected. For `ad` that is the expected verdict, so a
  // case with a and b on the line reports 3 matching samples.
  return routing_item(route_checks({{"a", Verdict::proxy}, {"b", Verdict::proxy}, {"ad", Verdict::reject}},
                                   {{"connections", listed}}));
}

/// Judges the samples a (proxy) and cn (direct) in the given mode, both of which the core sent on the line.
HealthItem both_on_the_line(RoutingMode mode) {
  const Json listed = Json::array({{{"metadata", {{"host", "a"}}}, {"chains", {"PROXY"}}},
                                   {{"metadata", {{"host", "cn"}}}, {"chains", {"PROXY"}}}});
  return routing_item(
      route_checks({{"a", Verdict::proxy}, {"cn", Verdict::direct}}, {{"connections", listed}}, mode));
}

TEST(HealthItems, EachObservationGetsItsLevelAndWords) {
  // Many rows sit on a boundary: 59 and 60 s, 3599 and 3600 s, status 399 and 404. In the last
  // mixed routing row, a has an empty chain and so is unknown, while ad went direct: 2 mismatches
  // but no leak.
  const std::pair<HealthItem, const char*> cases[] = {
      {account_item({}, 0), "fail 还没有导入激活码"},
      {account_item(profile(0, "no_nodes"), 0), "fail 当前账号没有可用线路"},
      {account_item(profile({}, "other"), 0), "ok u1，3 条线路，尚未同步"},
      {account_item(profile(0), 3599), "ok u1，3 条线路，59 分钟前同步"},
      {account_item(profile(0), 3600), "ok u1，3 条线路，1 小时前同步"},
      {account_item(profile(0), 59), "ok u1，3 条线路，刚刚同步"},
      {account_item(profile(0), 60), "ok u1，3 条线路，1 分钟前同步"},
      {account_item(profile(50), 0), "ok u1，3 条线路，刚刚同步"},
      {foreign_site_item({.status = 302}), "warn 返回了 HTTP 302"},
      {foreign_site_item({.error = "reset"}), "fail reset"},
      {domestic_site_item({.status = 399, .ms = 8}), "ok 直连正常，8 ms"},
      {domestic_site_item({.status = 404}), "warn 返回了 HTTP 404"},
      {exit_address_item({.status = 200, .body = "<html>"}), "warn ?（不是服务器的出口）"},
      {exit_address_item({.status = 200, .body = R"({"ip":"x","via_proxy":"true"})"}),
       "warn x（不是服务器的出口）"},
      {availability_item({{"a", 120}, {"b", {}}, {"c", 80}}), "warn 2/3 条可用，最快 80 ms"},
      {availability_item({}), "fail 0/0 条可用"},
      {choice_item({.now = "AUTO"}), "ok 自动选择 · 测速中"},
      {routing({}), "warn 没能读到内核的分流判定"},
      {routing({{"a", {"direct", "PROXY"}}, {"b", {"DIRECT"}}}), "ok 3 个样本全部符合预期"},
      {routing({{"a", {"direct"}}, {"b", {"direct", 5}}}), "fail 2 个本该走代理的域名走了直连：a、b"},
      {routing({{"a", Json::array()}, {"b", {"PROXY"}}, {"ad", {"direct"}}}), "warn 2 个样本与默认策略不同"},
      // In the global mode the core sends everything on the line, and that is no sign of other rules.
      {both_on_the_line(RoutingMode::global), "ok 2 个样本全部符合预期"},
      {both_on_the_line(RoutingMode::rule), "warn 1 个样本与默认策略不同"},
      {lookup_item("h", {"1.2.3.4", "2001:db8::1"}), "warn 返回了 IPv6：2001:db8::1"},
      {lookup_item("h", {}), "fail 没有返回任何地址"},
      {core_item({.core_version = "1.13.2"}), "ok sing-box 1.13.2 运行中"},
      {core_item({}), "ok sing-box ? 运行中"},
      {core_item({.core_version = "1.10.0"}), "warn sing-box 1.10.0 运行中，本程序只支持 1.12 和 1.13"},
  };
  for (const auto& [item, expected] : cases) EXPECT_EQ(shown(item), expected);
}

// The same mismatch needs a different hint with and without TUN, and a supported version must give
// no hint at all.
TEST(HealthItems, ACoreOutsideTheSupportedLinesIsToBeReplacedWhereItWasInstalled) {
  EXPECT_THAT(core_item({.core_version = "1.14.0", .tun_active = true}).hint,
              testing::HasSubstr("重新安装系统服务"));
  EXPECT_THAT(core_item({.core_version = "1.11.5"}).hint, testing::HasSubstr("重新安装本程序"));
  EXPECT_EQ(core_item({.core_version = "1.12.0"}).hint, "");
}

TEST(HealthReport, TheSummaryNamesTheMostTellingCause) {
  const HealthItem at_home = domestic_site_item({.status = 200});
  const HealthItem offline = domestic_site_item({.error = "x"});
  const HealthItem not_abroad = foreign_site_item({.error = "x"});
  // Listing only a is enough: it went direct, while b and ad count as rejected, so the item is a
  // failure about one leak.
  const HealthItem leak = routing({{"a", {"direct"}}});
  const NodeDelay up{"a", 80};
  const NodeDelay down{"b", {}};
  // The rows follow the priority in summarize. In the first, a leak is present too, but dead lines
  // win; in the sixth there are no nodes, so the summary falls back to counting the one failed
  // item.
  const std::pair<HealthReport, const char*> cases[] = {
      {{.items = {at_home, leak}, .nodes = {down}}, "fail 所有线路都连不上，但你的网络是正常的"},
      {{.items = {offline}, .nodes = {down}}, "warn 所有线路都连不上，国内网站也打不开"},
      {{.items = {not_abroad, leak}, .nodes = {up}}, "fail 线路本身能用"},
      {{.items = {not_abroad}, .nodes = {up, down}}, "fail 线路测速正常"},
      {{.items = {offline}, .nodes = {up, down, up}}, "warn 3 条线路里有 1 条连不上"},
      {{.items = {not_abroad, offline}}, "fail 有 1 项问题会影响使用"},
      {{.items = {offline, at_home}, .nodes = {up}}, "warn 基本可用，有 1 项需要留意"},
  };
  // Each report is copied because conclude writes to it.
  for (auto [report, expected] : cases) {
    conclude(report);
    // Only the start is compared, since several summaries go on with advice.
    EXPECT_THAT(fmt::format("{} {}", name_of(report.overall), report.summary), testing::StartsWith(expected));
  }
}

}  // namespace
}  // namespace zelvik::proxy
