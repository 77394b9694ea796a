#include "desktop/proxy/clash.h"

#include <fmt/ranges.h>

#include "base/encoding.h"
#include "base/json_texts.h"
#include "base/tcp.h"
#include "base/text.h"
#include "desktop/proxy/config.h"
#include "desktop/proxy/hosts.h"

namespace zelvik::proxy {
namespace {

constexpr Duration version_limit = 2s;
constexpr Duration request_limit = core_request_limit;
constexpr Duration delay_test_timeout = 5s;
constexpr Duration delay_test_margin = 10s;

constexpr std::size_t first_read_size = 4096;

struct Reply {
  unsigned status;
  std::string body;
};

/// A number as the reply writes it, a leading "+" allowed.
template <class Integer>
std::optional<Integer> reply_number(std::string_view text, int base) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return text.starts_with('+') || text.starts_with('-') ? std::nullopt : parse_integer<Integer>(text, base);
}

std::string decode_chunks(std::string_view body) {
  std::string decoded;
  decoded.reserve(body.size());
  std::size_t position = 0;
  while (true) {
    const std::size_t line_end = position < body.size() ? body.find("\r\n", position) : body.npos;
    if (line_end == body.npos) fail("chunk 格式错误");
    const std::string_view line = body.substr(position, line_end - position);
    if (!is_utf8(line)) fail("invalid utf-8 sequence");
    const auto size = reply_number<std::uint64_t>(trim(line.substr(0, line.find(';'))), 16);
    if (!size) fail("chunk 长度错误");
    if (*size == 0) return decoded;
    const std::size_t start = line_end + 2;
    if (*size > body.size() - start) fail("chunk 数据不完整");
    decoded.append(body.substr(start, *size));
    position = start + *size + 2;
  }
}

/// Reads the reply's status and body, the latter without its transfer coding.
Reply parse_reply(std::string_view bytes) {
  const std::size_t head_end = bytes.find("\r\n\r\n");
  if (head_end == bytes.npos) fail("响应格式错误");
  const std::string_view head = bytes.substr(0, head_end);
  if (!is_utf8(head)) throw Error{"响应头不是 UTF-8", Error{"invalid utf-8 sequence"}};
  std::vector<std::string_view> lines;
  for (std::size_t start = 0, end = 0; end != head.npos; start = end + 2) {
    end = head.find("\r\n", start);
    lines.push_back(head.substr(start, end == head.npos ? head.npos : end - start));
  }
  const std::string_view status_line = lines.front();
  const std::vector<std::string_view> words = split_words(status_line);
  const auto status = words.size() > 1 ? reply_number<std::uint16_t>(words[1], 10) : std::nullopt;
  if (!status) fail("响应状态行错误: {}", status_line);

  Reply reply{*status, std::string{bytes.substr(head_end + 4)}};
  for (const std::string_view line : std::span{lines}.subspan(1)) {
    const std::size_t colon = line.find(':');
    if (colon == line.npos) continue;
    if (!equals_ignoring_ascii_case(trim(line.substr(0, colon)), "transfer-encoding")) continue;
    if (!contains(to_lower_ascii(line.substr(colon + 1)), "chunked")) continue;
    reply.body = decode_chunks(reply.body);
    break;
  }
  return reply;
}

/// One request on a connection of its own, answered to the end of the stream.
Reply exchange(const CoreApiEndpoint& core, Duration limit, const std::string& method,
               const std::string& path, const std::optional<std::string>& body, std::stop_token stop) {
  const Deadline deadline{limit, std::move(stop)};
  bool sending = false;
  try {
    TcpStream stream = [&] {
      try {
        return TcpStream::connect(loopback_address, core.port, deadline);
      } catch (const TimedOut&) {
        throw;
      } catch (const ConnectionRefused& error) {
        throw CoreApiRefused{"内核 API 未就绪", error};
      } catch (const Error& error) {
        throw Error{"内核 API 未就绪", error};
      }
    }();
    std::string head = fmt::format(
        "{} {} HTTP/1.1\r\nHost: {}:{}\r\nAuthorization: Bearer {}\r\nConnection: close\r\n"
        "Accept: application/json\r\n",
        method, path, loopback_address, core.port, core.secret);
    if (body || method != "GET")
      head +=
          fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n", body ? body->size() : 0);
    head += "\r\n";
    sending = true;
    stream.write(head, deadline);
    if (body && !body->empty()) stream.write(*body, deadline);

    std::string bytes(first_read_size, '\0');
    std::size_t filled = 0;
    while (true) {
      if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
      const std::size_t count = stream.read_some({bytes.data() + filled, bytes.size() - filled}, deadline);
      if (count == 0) break;
      filled += count;
    }
    bytes.resize(filled);
    return parse_reply(bytes);
  } catch (const TimedOut&) {
    if (sending) throw CoreApiTimedOut{};
    throw CoreApiSilent{};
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

CoreApiSilent::CoreApiSilent() : Error{"内核 API 超时"} {}

std::string_view core_mode_name(RoutingMode mode) { return mode == RoutingMode::global ? "Global" : "Rule"; }

Json core_api_request(const CoreApiEndpoint& core, Duration limit, const std::string& method,
                      const std::string& path, const std::optional<Json>& body, std::stop_token stop) {
  const Reply reply = exchange(core, limit, method, path, body ? std::optional{compact(*body)} : std::nullopt,
                               std::move(stop));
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

void set_core_mode(const CoreApiEndpoint& core, RoutingMode mode, Duration limit, std::stop_token stop) {
  const std::string_view wanted = core_mode_name(mode);
  core_api_request(core, limit, "PATCH", "/configs", Json{{"mode", wanted}}, stop);
  const Json configs = core_api_request(core, limit, "GET", "/configs", {}, stop);
  const std::string current = text_at(configs, "mode").value_or("?");
  if (equals_ignoring_ascii_case(current, wanted)) return;
  throw CoreKeptMode{fmt::format("内核没有切到 {}：它现在是 {}，认识的模式是 {}", wanted, current,
                                 texts_at(configs, "mode-list"))};
}

bool core_mode_is(const CoreApiEndpoint& core, RoutingMode mode, std::stop_token stop) {
  const Json configs = core_api_request(core, request_limit, "GET", "/configs", {}, std::move(stop));
  return equals_ignoring_ascii_case(text_at(configs, "mode").value_or(""), core_mode_name(mode));
}

void set_core_node(const CoreApiEndpoint& core, const std::string& name, Duration limit,
                   std::stop_token stop) {
  core_api_request(core, limit, "PUT", fmt::format("/proxies/{}", proxy_group), Json{{"name", name}}, stop);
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
