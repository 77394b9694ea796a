#include "desktop/proxy/clash.h"

#include <fmt/ranges.h>

#include "base/encoding.h"
#include "base/json_texts.h"
#include "base/text.h"
#include "desktop/account/transport.h"
#include "desktop/proxy/config.h"
#include "desktop/proxy/hosts.h"

namespace zelvik::proxy {
namespace {

using account::TransportFault;

constexpr Duration version_limit = 2s;
constexpr Duration request_limit = 5s;
constexpr Duration delay_test_timeout = 5s;
constexpr Duration delay_test_margin = 10s;

struct Reply {
  int status;
  std::string body;
};

Reply exchange(account::TransportRequest request) {
  try {
    account::HttpExchange exchange{std::move(request)};
    return {exchange.status(), exchange.read_all()};
  } catch (const account::TransportError& error) {
    const bool late =
        error.fault == TransportFault::timeout || error.fault == TransportFault::connect_timeout;
    if (late) throw Error{"内核 API 超时", error};
    throw Error{error.connected ? "响应格式错误" : "内核 API 未就绪", error};
  }
}

std::optional<std::uint32_t> positive_delay(const Json& value) {
  return value.is_number_unsigned() && value > 0 ? std::optional{value.get<std::uint32_t>()} : std::nullopt;
}

std::optional<std::uint32_t> last_delay(const Json& node) {
  const auto& history = elements_at(node, "history");
  return history.empty() ? std::nullopt : positive_delay(member(history.back(), "delay"));
}

}  // namespace

std::string_view core_mode_name(RoutingMode mode) { return mode == RoutingMode::global ? "Global" : "Rule"; }

Json core_api_request(const CoreApiEndpoint& core, Duration limit, const std::string& method,
                      const std::string& path, const std::optional<Json>& body, std::stop_token stop) {
  account::TransportRequest request{.url = fmt::format("http://127.0.0.1:{}{}", core.port, path),
                                    .method = method,
                                    .headers = {{"Authorization", "Bearer " + core.secret},
                                                {"Connection", "close"},
                                                {"Accept", "application/json"}},
                                    .total_limit = limit,
                                    .stop = stop};
  if (body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = compact(*body);
  }
  const Reply reply = exchange(std::move(request));
  if (reply.status == 401) fail("内核 API 鉴权失败");
  if (reply.status >= 400) {
    const std::string text{trim(to_utf8_lossy(reply.body))};
    fail("内核 API {} {}: {}", method, path, text.empty() ? std::to_string(reply.status) : text);
  }
  if (reply.body.empty()) return nullptr;
  return with_context("内核 API 返回了无效 JSON", [&] { return parse_json(reply.body); });
}

std::string core_api_version(const CoreApiEndpoint& core) {
  return text_at(core_api_request(core, version_limit, "GET", "/version"), "version").value_or("?");
}

void set_core_mode(const CoreApiEndpoint& core, RoutingMode mode) {
  const std::string_view wanted = core_mode_name(mode);
  core_api_request(core, request_limit, "PATCH", "/configs", Json{{"mode", wanted}});
  const Json configs = core_api_request(core, request_limit, "GET", "/configs");
  const std::string current = text_at(configs, "mode").value_or("?");
  if (equals_ignoring_ascii_case(current, wanted)) return;
  fail("内核没有切到 {}：它现在是 {}，认识的模式是 {}", wanted, current, texts_at(configs, "mode-list"));
}

void set_core_node(const CoreApiEndpoint& core, const std::string& name) {
  core_api_request(core, request_limit, "PUT", fmt::format("/proxies/{}", proxy_group), Json{{"name", name}});
}

ProxyGroups read_proxy_groups(const CoreApiEndpoint& core, std::stop_token stop) {
  const Json reply = core_api_request(core, request_limit, "GET", "/proxies", {}, stop);
  const Json& proxies = member(reply, "proxies");
  if (!proxies.is_object()) fail("proxies 字段缺失");
  if (!proxies.contains(proxy_group)) fail("没有 {} 组", proxy_group);

  const Json& group = member(proxies, proxy_group);
  ProxyGroups groups{.now = text_at(group, "now"), .auto_now = text_at(member(proxies, auto_node), "now")};
  for (const std::string& name : texts_at(group, "all")) {
    if (name != auto_node) groups.nodes.push_back({name, last_delay(member(proxies, name))});
  }
  return groups;
}

GroupDelays test_group_delay(const CoreApiEndpoint& core, std::stop_token stop) {
  const std::string path = fmt::format("/group/{}/delay?url={}&timeout={}", proxy_group,
                                       percent_encode(delay_test_url), delay_test_timeout.count());
  const Json reply = core_api_request(core, delay_test_timeout + delay_test_margin, "GET", path, {}, stop);
  GroupDelays delays;
  if (!reply.is_object()) return delays;
  for (const auto& [name, value] : reply.items()) {
    if (const auto delay = positive_delay(value)) delays[name] = *delay;
  }
  return delays;
}

void show_groups(RuntimeState& runtime, const ProxyGroups& groups) {
  runtime.node = groups.now;
  runtime.auto_now = groups.auto_now;
  runtime.nodes = groups.nodes;
}

void credit_auto_node(GroupDelays& delays, const std::optional<std::string>& auto_now) {
  if (auto_now && delays.contains(auto_node)) delays.try_emplace(*auto_now, delays.at(auto_node));
}

void apply_delays(std::vector<NodeDelay>& nodes, const GroupDelays& delays) {
  for (auto& [name, delay] : nodes)
    delay = delays.contains(name) ? std::optional{delays.at(name)} : std::nullopt;
}

}  // namespace zelvik::proxy
