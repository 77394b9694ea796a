#include "ipc/core_fit.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "ipc/allowed_config.h"
#include "ipc/core_program.h"

namespace zelvik::ipc {
namespace {

using Places = std::vector<std::string>;

/// What a core does at its start with a configuration that holds a shape.
enum class Reading { runs, warns, stops };

/// The minor version of the supported line whose reading a core follows: 12 for 1.12 and older, 13 for
/// 1.13 and newer. Nothing when the version says neither.
std::optional<int> line_of(const std::optional<std::string>& core_version) {
  const std::optional<CoreLine> core = core_line_of(core_version.value_or(""));
  if (!core) return std::nullopt;
  return core->major > 1 || core->minor >= 13 ? 13 : 12;
}

struct Shape {
  /// As the user's message names it, after "…处的".
  std::string_view what;
  Reading on_1_12;
  Reading on_1_13;
  /// Where the configuration, with its keys as the core reads them, holds it.
  std::function<void(const Json& config, Places& places)> find;
  /// Adds the one key that makes a core that would stop do what 1.12 did, and says what it added;
  /// nothing when it cannot.
  std::function<std::optional<std::string>(Json& config, const Json& read)> mend;

  Reading reading(std::optional<int> line) const {
    if (!line) return std::max(on_1_12, on_1_13);
    return *line >= 13 ? on_1_13 : on_1_12;
  }
};

std::string at(std::string_view where, std::string_view key) { return fmt::format("{}.{}", where, key); }
std::string at(std::string_view where, std::size_t index) { return fmt::format("{}[{}]", where, index); }

void each_element(const Json& object, std::string_view key, std::string_view where,
                  const std::function<void(const Json&, const std::string&)>& visit) {
  const Json::array_t& elements = elements_at(object, key);
  for (std::size_t index = 0; index < elements.size(); ++index) visit(elements[index], at(where, index));
}

/// A list of rules, and the members of its logical rules.
void each_rule(const Json& holder, const std::string& where,
               const std::function<void(const Json&, const std::string&)>& visit) {
  each_element(holder, "rules", at(where, "rules"), [&](const Json& rule, const std::string& place) {
    visit(rule, place);
    each_rule(rule, place, visit);
  });
}

/// Every rule of the route, of the DNS and of the inline rule sets.
void each_rule_anywhere(const Json& config,
                        const std::function<void(const Json&, const std::string&)>& visit) {
  each_rule(member(config, "route"), "route", visit);
  each_rule(member(config, "dns"), "dns", visit);
  each_element(member(config, "route"), "rule_set", "route.rule_set",
               [&](const Json& rule_set, const std::string& place) { each_rule(rule_set, place, visit); });
}

void each_outbound(const Json& config, const std::function<void(const Json&, const std::string&)>& visit) {
  each_element(config, "outbounds", "outbounds", visit);
}

auto outbounds_of_type(std::string_view type) {
  return [type](const Json& config, Places& places) {
    each_outbound(config, [&](const Json& outbound, const std::string& place) {
      if (text_at(outbound, "type") == type) places.push_back(place);
    });
  };
}

auto rules_with(const std::function<bool(const Json&)>& matches) {
  return [matches](const Json& config, Places& places) {
    each_rule_anywhere(config, [&](const Json& rule, const std::string& place) {
      if (matches(rule)) places.push_back(place);
    });
  };
}

bool is_legacy_dns_server(const Json& server) {
  const Json& type = member(server, "type");
  return type.is_null() || type == "" || type == "legacy";
}

void find_legacy_dns_servers(const Json& config, Places& places) {
  each_element(member(config, "dns"), "servers", "dns.servers",
               [&](const Json& server, const std::string& place) {
                 if (is_legacy_dns_server(server)) places.push_back(place);
               });
}

void find_enabled_fakeip(const Json& config, Places& places) {
  if (bool_at(member(member(config, "dns"), "fakeip"), "enabled") == true) places.emplace_back("dns.fakeip");
}

void find_dns_rules_matching_outbound(const Json& config, Places& places) {
  each_rule(member(config, "dns"), "dns", [&](const Json& rule, const std::string& place) {
    if (rule.is_object() && rule.contains("outbound")) places.push_back(place);
  });
}

/// An address that the core dials as it stands, without asking a resolver.
bool is_ip_address(std::string_view address) {
  if (contains(address, ":")) return true;  // A domain name never holds a colon.
  const std::vector<std::string_view> parts = split(address, '.');
  return parts.size() == 4 && std::ranges::all_of(parts, [](std::string_view part) {
           return !part.empty() && part.size() <= 3 && parse_integer<int>(part).value_or(256) <= 255;
         });
}

bool has_text(const Json& object, std::string_view key) {
  const Json& value = member(object, key);
  return !value.is_null() && value != "";
}

/// A node given by name dials through no detour and says nothing of its resolver, while nothing else
/// names one and there are two DNS servers or more: 1.12 then used the default DNS server.
void find_nodes_without_resolver(const Json& config, Places& places) {
  if (elements_at(member(config, "dns"), "servers").size() < 2) return;
  if (has_text(member(config, "route"), "default_domain_resolver")) return;
  each_outbound(config, [&](const Json& outbound, const std::string& place) {
    const std::optional<std::string> server = text_at(outbound, "server");
    if (!server || server->empty() || is_ip_address(*server)) return;
    if (!has_text(outbound, "detour") && !has_text(outbound, "domain_resolver")) places.push_back(place);
  });
}

/// The one key of `object` that the core reads as `key`, added when there is none.
Json& key_as_read(Json& object, std::string_view key) {
  for (auto& [name, value] : object.items()) {
    if (fold_key(name) == key) return value;
  }
  return object[std::string{key}];
}

std::optional<std::string> use_default_dns_server(Json& config, const Json& read) {
  const Json& dns = member(read, "dns");
  std::string server = text_at(dns, "final").value_or("");
  if (server.empty()) server = text_at(elements_at(dns, "servers").front(), "tag").value_or("");
  Json& route = key_as_read(config, "route");
  if (route.is_null()) route = Json::object();
  if (server.empty() || !route.is_object()) return std::nullopt;
  key_as_read(route, "default_domain_resolver") = server;
  return fmt::format("已加上 route.default_domain_resolver = {}，和 1.12 一样用默认的 DNS 服务器", server);
}

/// Of every place that takes dialer options.
void find_domain_strategy(const Json& config, Places& places) {
  const auto look = [&](const Json& holder, const std::string& place) {
    if (holder.is_object() && holder.contains("domain_strategy")) places.push_back(place);
  };
  each_outbound(config, look);
  each_element(config, "endpoints", "endpoints", look);
  each_element(member(config, "dns"), "servers", "dns.servers",
               [&](const Json& server, const std::string& place) {
                 if (!is_legacy_dns_server(server)) look(server, place);
               });
  each_rule(member(config, "route"), "route", [&](const Json& rule, const std::string& place) {
    if (text_at(rule, "action") == "direct") look(rule, place);
  });
  if (config.contains("ntp")) look(member(config, "ntp"), "ntp");
}

void find_direct_overrides(const Json& config, Places& places) {
  each_outbound(config, [&](const Json& outbound, const std::string& place) {
    if (text_at(outbound, "type") != "direct") return;
    for (const char* key : {"override_address", "override_port"}) {
      if (outbound.contains(key)) places.push_back(at(place, key));
    }
  });
}

void find_removed_ech_options(const Json& value, const std::string& where, Places& places) {
  if (value.is_array()) {
    for (std::size_t index = 0; index < value.size(); ++index)
      find_removed_ech_options(value[index], at(where, index), places);
  }
  if (!value.is_object()) return;
  for (const auto& [key, child] : value.items()) {
    const std::string place = where.empty() ? key : at(where, key);
    for (const char* removed : {"pq_signature_schemes_enabled", "dynamic_record_sizing_disabled"}) {
      if (key == "ech" && bool_at(child, removed) == true) places.push_back(at(place, removed));
    }
    find_removed_ech_options(child, place, places);
  }
}

/// The core tells a rule set's format by the ending of its path or of its address's path.
void find_rule_sets_of_no_format(const Json& config, Places& places) {
  each_element(member(config, "route"), "rule_set", "route.rule_set",
               [&](const Json& rule_set, const std::string& place) {
                 const std::string type = text_at(rule_set, "type").value_or("");
                 if ((type != "local" && type != "remote") || has_text(rule_set, "format")) return;
                 const std::string address = text_at(rule_set, type == "local" ? "path" : "url").value_or("");
                 const std::string_view path =
                     std::string_view{address}.substr(0, address.find_first_of("?#"));
                 if (!path.ends_with(".srs") && !path.ends_with(".json")) places.push_back(place);
               });
}

using enum Reading;

/// Read from each core's source, at its start; the order is that in which they are refused.
const Shape shapes[] = {
    {"旧写法 DNS 服务器（没有 type）", warns, stops, find_legacy_dns_servers},
    {"旧的 fakeip 设置（现在要写成 fakeip 类型的 DNS 服务器）", warns, stops, find_enabled_fakeip},
    {"按 outbound 匹配的 DNS 规则", warns, stops, find_dns_rules_matching_outbound},
    {"没有 domain_resolver 的域名节点", warns, stops, find_nodes_without_resolver, use_default_dns_server},
    {"连接选项 domain_strategy", warns, stops, find_domain_strategy},
    {" dns 类型的出站", stops, stops, outbounds_of_type("dns")},
    {" WireGuard 出站（现在要写成端点）", stops, stops, outbounds_of_type("wireguard")},
    {" direct 出站里已去掉的选项", stops, stops, find_direct_overrides},
    {"已去掉的 ECH 选项", stops, stops,
     [](const Json& config, Places& places) { find_removed_ech_options(config, "", places); }},
    {"没写 format、地址也不是 .srs 或 .json 文件的规则集", stops, stops, find_rule_sets_of_no_format},
    {" naive 出站", stops, runs, outbounds_of_type("naive")},
    {"规则条件 interface_address", stops, runs,
     rules_with([](const Json& rule) { return rule.is_object() && rule.contains("interface_address"); })},
    {" bypass 动作", stops, runs,
     rules_with([](const Json& rule) { return text_at(rule, "action") == "bypass"; })},
    {" reject 的 reply 方法", stops, runs, rules_with([](const Json& rule) {
       return text_at(rule, "action") == "reject" && text_at(rule, "method") == "reply";
     })},
};

/// What the route still parses and neither line reads.
constexpr std::string_view unread_route_keys[] = {"geoip", "geosite"};

void leave_out_unread(Json& config, std::vector<std::string>& notes) {
  for (auto& [key, route] : config.items()) {
    if (fold_key(key) != "route" || !route.is_object()) continue;
    std::erase_if(route.get_ref<Json::object_t&>(), [&](const auto& entry) {
      const std::string name = fold_key(entry.first);
      if (std::ranges::find(unread_route_keys, name) == std::end(unread_route_keys)) return false;
      notes.push_back(fmt::format("route.{}：哪版内核都不读它，没交给内核", name));
      return true;
    });
  }
}

std::string core_of(const std::optional<std::string>& core_version) {
  return core_version ? fmt::format("{} {}", core_program_name, *core_version)
                      : fmt::format("版本不明的 {}", core_program_name);
}

}  // namespace

void refuse_misfit(std::string_view detail) {
  throw Misfit{
      fmt::format("线路配置与这个版本的程序不配套，只有线路提供方能改，请把这条消息转告客服：{}", detail)};
}

std::vector<std::string> fit_to_core(Json& config, const std::optional<std::string>& core_version) {
  std::vector<std::string> notes;
  if (!config.is_object()) return notes;
  leave_out_unread(config, notes);
  const Json read = as_the_core_reads(config);
  const std::optional<int> line = line_of(core_version);
  const std::string core = core_of(core_version);
  for (const Shape& shape : shapes) {
    Places places;
    shape.find(read, places);
    if (places.empty()) continue;
    const Reading reading = shape.reading(line);
    if (reading == warns) {
      for (const std::string& place : places)
        notes.push_back(
            fmt::format("{} 会运行 {} 处的{}，但 1.13 起的内核不再接受", core, place, shape.what));
    } else if (reading == stops) {
      const std::optional<std::string> mended = shape.mend ? shape.mend(config, read) : std::nullopt;
      if (!mended) refuse_misfit(fmt::format("{} 不接受 {} 处的{}", core, places.front(), shape.what));
      notes.push_back(fmt::format("{} 处的{}：{}", fmt::join(places, "、"), shape.what, *mended));
    }
  }
  return notes;
}

}  // namespace zelvik::ipc
