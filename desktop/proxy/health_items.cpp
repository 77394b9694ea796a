/*
 * Turns the raw findings of the health check into report items: a topic, a level, a sentence for
 * the user and often a hint on what to do. The builders work only from what their arguments hold
 * and share no mutable state, so they need no fixed order of calls. Routing takes two steps:
 * route_checks matches the samples against the core's connection list, then routing_item condenses
 * the resulting rows into one item. Those rows carry label texts instead of verdicts, so the
 * second step compares texts.
 */
#include "desktop/proxy/health_items.h"

#include <algorithm>

#include "base/json_texts.h"
#include "base/text.h"
#include "desktop/proxy/config.h"
#include "ipc/core_program.h"

namespace zelvik::proxy {
namespace {

using enum HealthLevel;

constexpr std::uint64_t seconds_per_minute = 60;
constexpr std::uint64_t seconds_per_hour = 3600;

// Ages round down, and the hour is the largest unit: 3599 s reads as 59 minutes, 3600 s as 1 hour,
// 172800 s as 48 hours.
std::string sync_text(std::optional<std::uint64_t> last_sync, std::uint64_t unix_now) {
  if (!last_sync) return "尚未同步";
  // The subtraction is unsigned, so a sync time ahead of the clock is capped at now first. A sync
  // at 50 with now at 0 gives age 0 instead of a huge wrapped number.
  const std::uint64_t age = unix_now - std::min(*last_sync, unix_now);
  if (age < seconds_per_minute) return "刚刚同步";
  return age < seconds_per_hour ? fmt::format("{} 分钟前同步", age / seconds_per_minute)
                                : fmt::format("{} 小时前同步", age / seconds_per_hour);
}

std::string status_text(const Fetched& site) { return fmt::format("返回了 HTTP {}", site.status); }

std::string verdict_label(Verdict verdict) {
  // Indexed by the enumerator's value, so the order must follow Verdict. The texts must also stay
  // distinct, because routing_item tells verdicts apart by them.
  constexpr std::array labels{"走代理", "直连", "被拦截", "未知"};
  return labels[static_cast<std::size_t>(verdict)];
}

/// A chain runs from the node to the outbound that the rules chose.
Verdict verdict_of(const Json& connection) {
  const std::vector<std::string> chain = texts_at(connection, "chains");
  if (chain.empty() || chain.back().empty()) return Verdict::unknown;
  // Whatever ends the chain counts as the proxy unless it is exactly the direct outbound; earlier
  // entries do not matter.
  return chain.back() == direct_outbound ? Verdict::direct : Verdict::proxy;
}

}  // namespace

std::string transport_failure_text(account::TransportFault fault) {
  using enum account::TransportFault;
  // With no default label, a compiler can warn when a new fault lacks a case here.
  switch (fault) {
    case connect_timeout: return "连接超时";
    case timeout: return "等了太久没有回应";
    case cancelled: return "检测被取消了";
    case name_not_found: return "找不到网站的地址（域名解析失败）";
    case tls: return "加密连接没有建立起来";
    case reset: return "连接被中途断开了";
    case other: break;
  }
  return "没能连上";
}

HealthItem account_item(const std::optional<ProfileMeta>& profile, std::uint64_t unix_now) {
  constexpr HealthTopic topic{"基础", "账号"};
  if (!profile) return {{"基础", "配置"}, fail, "还没有导入激活码", "在首页粘贴管理员给你的激活码"};
  // An empty optional equals none of these texts, so an unblocked profile falls through to the ok
  // line, and so does a reason not listed here.
  const auto& reason = profile->blocked_reason;
  if (reason == "expired") return {topic, fail, "线路还没开通或已到期", "在 设置 → 账户 里开通线路"};
  if (reason == "disabled") return {topic, fail, "账号已被停用", "联系管理员"};
  if (reason == "no_nodes") return {topic, fail, "当前账号没有可用线路", "联系管理员把线路加入你所在的分组"};
  const std::string synced = sync_text(profile->last_sync, unix_now);
  return {topic, ok, fmt::format("{}，{} 条线路，{}", profile->user_id, profile->node_count, synced)};
}

// The button that connects stands at the foot of the main window's sidebar, below the settings.
HealthItem not_connected_item() {
  return {{"基础", "连接"}, fail, "当前未连接", "关掉设置，点主窗口左下角的「连接」"};
}

HealthItem core_item(const RuntimeState& runtime) {
  constexpr HealthTopic topic{"基础", "内核"};
  const std::optional<std::string>& version = runtime.core_version;
  if (!version || ipc::is_supported_core_version(*version))
    return {topic, ok, fmt::format("{} {} 运行中", ipc::core_program_name, version.value_or("?"))};
  // The profiles are written for the supported lines: an older core takes what it does not know for an
  // error, and a newer one may refuse what they hold.
  const std::string detail = fmt::format("{} {} 运行中，本程序只支持 {}", ipc::core_program_name, *version,
                                         ipc::supported_core_lines_text());
  // The remedy depends on who runs the core: under TUN it belongs to the system service, so
  // reinstalling this program is not the advice given.
  if (runtime.tun_active)
    return {topic, warn, detail,
            "系统服务里的内核版本不配套，有些网站可能打不开；到 设置 → TUN 模式 里重新安装系统服务"};
  return {topic, warn, detail,
          "内核版本和本程序不配套，有些网站可能打不开；重新安装本程序就能换上配套的内核"};
}

HealthItem takeover_item(const RuntimeState& runtime) {
  constexpr HealthTopic topic{"基础", "流量接管"};
  // TUN is tested first, so it decides the text even when the system proxy flag is set too.
  if (runtime.tun_active) return {topic, ok, "TUN 模式，全部应用的流量都经过本客户端"};
  if (!runtime.sysproxy) return {topic, warn, "既没有系统代理也没有 TUN", "在设置里检查，或断开后重连"};
  return {topic, ok, fmt::format("系统代理 127.0.0.1:{}", runtime.mixed_port),
          "只覆盖遵循系统代理的程序；命令行工具可能需要 TUN 模式"};
}

HealthItem foreign_site_item(const Fetched& site) {
  constexpr HealthTopic topic = foreign_site_topic;
  if (site.error)
    return {topic, fail, *site.error,
            "线路不通：点窗口左下角的连接状态，在「线路」旁点「测速」后换一条，或联系管理员"};
  if (site.status == 200 || site.status == 204)
    return {topic, ok, fmt::format("经代理访问正常，{} ms", site.ms)};
  return {topic, warn, status_text(site), "线路可能被目标站点限制，换一条线路试试"};
}

HealthItem domestic_site_item(const Fetched& site) {
  constexpr HealthTopic topic = domestic_site_topic;
  // Only a warning, where the same error on the foreign site is a failure: a direct request says
  // nothing about the line.
  if (site.error) return {topic, warn, *site.error, "本机网络可能有问题，或国内站点被你的网络限制"};
  if (site.status >= 400) return {topic, warn, status_text(site)};
  return {topic, ok, fmt::format("直连正常，{} ms", site.ms)};
}

HealthItem exit_address_item(const Fetched& whoami) {
  constexpr HealthTopic topic{"连通", "出口 IP"};
  if (whoami.error) return {topic, warn, *whoami.error, "控制面暂时不可达，不影响已连接的线路"};
  if (whoami.status != 200) return {topic, warn, fmt::format("控制面返回 HTTP {}", whoami.status)};
  // A body that is not JSON becomes a null value, so the lookups below find nothing: the address
  // shows as "?" and the item is a warning.
  const Json answer = try_parse_json(whoami.body).value_or(Json{});
  const std::string address = text_at(answer, "ip").value_or("?");
  // Only a JSON true passes. A missing field or the string "true" counts as not tunnelled.
  if (bool_at(answer, "via_proxy") == true)
    return {topic, ok, fmt::format("{}（服务器出口，隧道已生效）", address)};
  return {topic, warn, fmt::format("{}（不是服务器的出口）", address),
          "访问控制面的流量没走隧道；若你本机另有代理，可能是它接管了"};
}

HealthItem delay_test_failed_item(std::string cause) {
  HealthItem item{
      {"线路", "测速"}, warn, "这次没能测速", "代理内核没有给出结果：稍等一会儿再检测，一直这样就断开后重连"};
  item.cause = std::move(cause);
  return item;
}

HealthItem availability_item(const std::vector<NodeDelay>& nodes) {
  constexpr HealthTopic topic{"线路", "可用性"};
  const std::size_t up = count_answering(nodes);
  std::string detail = fmt::format("{}/{} 条可用", up, nodes.size());
  // Also covers an empty list, shown as 0/0. Returning here guarantees an answering node below, so
  // the fastest delay can be dereferenced.
  if (up == 0) return {topic, fail, detail, "所有线路都连不上，联系管理员"};

  // Nodes without an answer sort last: of 120, none and 80 the minimum is 80.
  const auto delay_or_never = [](const NodeDelay& node) { return node.delay.value_or(UINT32_MAX); };
  detail += fmt::format("，最快 {} ms", *std::ranges::min(nodes, {}, delay_or_never).delay);
  if (up < nodes.size()) return {topic, warn, detail, "部分线路不可用，自动选择会避开它们"};
  return {topic, ok, detail};
}

HealthItem choice_item(const ProxyGroups& groups) {
  constexpr HealthTopic topic{"线路", "当前选择"};
  if (groups.now == auto_node)
    return {topic, ok, fmt::format("自动选择 · {}", groups.auto_now.value_or("测速中"))};
  return {topic, ok, fmt::format("手动指定 {}", groups.now.value_or("")),
          "手动指定后不会自动切换到更快的线路"};
}

std::vector<RouteCheck> route_checks(const std::vector<RouteSample>& samples, const Json& connections,
                                     RoutingMode mode) {
  const auto& open = elements_at(connections, "connections");
  const auto host_of = [](const Json& connection) { return text_at(member(connection, "metadata"), "host"); };
  std::vector<RouteCheck> routes;
  // The pair is copied, so changing `expected` for the global mode leaves the caller's samples
  // alone. Samples expected to be rejected keep that expectation in both modes.
  for (auto [host, expected] : samples) {
    if (mode == RoutingMode::global && expected == Verdict::direct) expected = Verdict::proxy;
    // A rejected connection does not stay in the list.
    const auto found = std::ranges::find(open, std::optional{host}, host_of);
    // Absence is read as rejection, which is right for a blocked sample but looks the same as a
    // connection that was never listed. routing_item handles the case where nothing at all was
    // found.
    const Verdict actual = found == open.end() ? Verdict::reject : verdict_of(*found);
    const std::string rule = found == open.end() ? "" : text_at(*found, "rule").value_or("");
    routes.push_back({host, verdict_label(expected), verdict_label(actual), rule, actual == expected});
  }
  return routes;
}

HealthItem routing_item(const std::vector<RouteCheck>& routes) {
  constexpr HealthTopic topic = routing_topic;
  const auto is_unlisted = [](const RouteCheck& route) {
    return route.actual == verdict_label(Verdict::reject);
  };
  // If no sample was listed, the list itself is the likelier problem, so no rule is judged. An
  // empty `routes` ends here too, since all_of holds for an empty range.
  if (std::ranges::all_of(routes, is_unlisted))
    return {topic, warn, "没能读到内核的分流判定", "稍等几秒再试一次"};

  std::vector<std::string> leaks;
  for (const RouteCheck& route : routes) {
    // Only proxy-to-direct is a leak and a failure. Other mismatches, such as a sample to be
    // rejected that went direct, are left to the count below and give a warning.
    if (route.expect == verdict_label(Verdict::proxy) && route.actual == verdict_label(Verdict::direct)) {
      leaks.push_back(route.host);
    }
  }
  if (!leaks.empty()) {
    return {topic, fail, fmt::format("{} 个本该走代理的域名走了直连：{}", leaks.size(), join(leaks, "、")),
            "这些站点会打不开；点「立即同步」拉取最新规则，仍然如此就联系管理员"};
  }
  const auto failures = std::ranges::count(routes, false, &RouteCheck::ok);
  if (failures == 0) return {topic, ok, fmt::format("{} 个样本全部符合预期", routes.size())};
  return {topic, warn, fmt::format("{} 个样本与默认策略不同", failures),
          "如果管理员自定义过分流规则，这是正常的"};
}

HealthItem lookup_item(const std::string& host, const std::vector<std::string>& addresses) {
  if (addresses.empty()) return lookup_failed_item(host, "没有返回任何地址");
  std::vector<std::string> ipv6 = addresses;
  // A colon marks IPv6, as dotted IPv4 has none. One such address is enough for the warning, even
  // beside IPv4 ones.
  std::erase_if(ipv6, [](const std::string& address) { return !contains(address, ":"); });
  if (ipv6.empty()) return {{"DNS", host}, ok, join(addresses, "、")};
  return {{"DNS", host},
          warn,
          fmt::format("返回了 IPv6：{}", join(ipv6, "、")),
          "出口节点只有 IPv4，浏览器可能先试 IPv6 并超时；请管理员把分流策略的 dns.strategy 设为 ipv4_only"};
}

HealthItem lookup_failed_item(const std::string& host, std::string detail) {
  return {{"DNS", host}, fail, std::move(detail), "DNS 没有响应；断开重连，或点「立即同步」"};
}

}  // namespace zelvik::proxy
