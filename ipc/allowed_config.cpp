#include "ipc/allowed_config.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "base/error.h"
#include "base/text.h"
#include "ipc/core_fit.h"
#include "ipc/core_program.h"

namespace zelvik::ipc {
namespace {

using Names = std::set<std::string, std::less<>>;

/// The rule-set format that each line of the core added, newest first: a core reads its own and all
/// before it.
constexpr std::pair<int, std::uint64_t> rule_set_versions[] = {{13, 4}, {11, 3}, {10, 2}};
/// What a core reads whose version cannot be read: that of the oldest supported line, 1.12, which every
/// core of the line reads. A newer file is then refused in our words, instead of by the core.
constexpr std::uint64_t rule_set_version_of_unknown_core = 3;

/// Proxy protocols, groups and plain ways out. Not `tor`: it starts a program and keeps files of its own.
const Names outbound_types{"anytls",    "block",     "direct", "dns",      "http",
                           "hysteria",  "hysteria2", "naive",  "selector", "shadowsocks",
                           "shadowtls", "socks",     "ssh",    "trojan",   "tuic",
                           "urltest",   "vless",     "vmess",  "wireguard"};
/// Not `tailscale`: the other machines of its network reach this one through it, and it keeps state files.
const Names endpoint_types{"wireguard"};
/// Not `tailscale` and `resolved`: they lean on an endpoint or a service that is refused.
const Names dns_server_types{"dhcp", "fakeip", "h3", "hosts", "https", "local", "quic", "tcp", "tls", "udp"};
/// The core's own implementations of these; it runs no plugin program.
const Names shadowsocks_plugins{"obfs-local", "v2ray-plugin"};
/// Keys by which the core names a file or a folder. The service's core runs as SYSTEM, so a file that a
/// profile names could be any on the machine: the token, another user's, a program to load.
const Names file_keys{"directory", "external_ui", "netns", "output", "path"};
constexpr std::string_view file_key_endings[] = {"_directory", "_file", "_files", "_path"};
/// Maps whose keys are the profile's own data, names of headers, hosts and interfaces rather than the
/// core's option names: the core neither folds them nor reads them as options, so `Host` and `host` are
/// two headers.
const Names data_maps{"extra_headers", "headers", "interface_address", "network_interface_address",
                      "predefined"};

[[noreturn]] void refuse(std::string_view what, std::string_view where) {
  fail("配置里不允许{}：{}", what, where);
}

std::string at(std::string_view where, std::string_view key) {
  return where.empty() ? std::string{key} : fmt::format("{}.{}", where, key);
}

std::string at(std::string_view where, std::size_t index) { return fmt::format("{}[{}]", where, index); }

}  // namespace

std::string fold_key(std::string_view key) {
  std::string folded;
  while (!key.empty()) {
    const char32_t character = pop_char(key);
    if (character == U'ſ') {
      folded += 's';
    } else if (character == U'\u212A') {  // the Kelvin sign
      folded += 'k';
    } else if (character == U'ı' || character == U'İ') {
      folded += 'i';
    } else if (character >= U'A' && character <= U'Z') {
      folded += static_cast<char>(character - U'A' + U'a');
    } else {
      append_char(folded, character);
    }
  }
  return folded;
}

namespace {

bool holds_data(std::string_view key, const Json& value) {
  return data_maps.contains(key) && value.is_object();
}

Json folded(const Json& value, const std::string& where) {
  if (value.is_array()) {
    Json elements = Json::array();
    for (std::size_t index = 0; index < value.size(); ++index)
      elements.push_back(folded(value[index], at(where, index)));
    return elements;
  }
  if (!value.is_object()) return value;
  Json members = Json::object();
  for (const auto& [key, child] : value.items()) {
    std::string name = fold_key(key);
    const std::string place = at(where, name);
    if (members.contains(name)) refuse("只差大小写的同名字段", place);
    Json checked = holds_data(name, child) ? child : folded(child, place);
    members[std::move(name)] = std::move(checked);
  }
  return members;
}

}  // namespace

Json as_the_core_reads(const Json& config) { return folded(config, ""); }

namespace {

void only_keys(const Json& object, const std::string& where, const Names& allowed) {
  if (!object.is_object()) refuse("这一项", where);
  for (const auto& [key, child] : object.items()) {
    if (!allowed.contains(key)) refuse("这一项", at(where, key));
  }
}

bool holds_text(const Json& value) {
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  return (value.is_array() || value.is_object()) && std::ranges::any_of(value, holds_text);
}

bool names_files(std::string_view key) {
  return file_keys.contains(key) || std::ranges::any_of(file_key_endings, [&](std::string_view ending) {
           return key.ends_with(ending);
         });
}

/// Rooted, a drive, an address or upwards: out of the core's working folder.
std::optional<std::string> path_out_of_folder(const Json& value) {
  if (value.is_string()) {
    const auto& path = value.get_ref<const std::string&>();
    const bool out =
        path.starts_with('/') || path.starts_with('\\') || contains(path, "..") || contains(path, ":");
    return out ? std::optional{path} : std::nullopt;
  }
  if (!value.is_structured()) return std::nullopt;
  for (const Json& element : value) {
    if (auto path = path_out_of_folder(element)) return path;
  }
  return std::nullopt;
}

[[noreturn]] void refuse_file(std::string_view key, const Json& value, std::string_view where) {
  if (const auto path = path_out_of_folder(value)) fail("配置中不允许绝对路径：{} = {}", key, *path);
  refuse("指向文件", where);
}

/// A `file:` address has the core read a file of the machine where it would download or serve.
void refuse_file_addresses(const Json& value, const std::string& where) {
  if (value.is_string()) {
    const std::string start = to_lower_ascii(trim(value.get_ref<const std::string&>()).substr(0, 5));
    if (start == "file:") refuse(" file: 地址", where);
  } else if (value.is_array()) {
    for (std::size_t index = 0; index < value.size(); ++index)
      refuse_file_addresses(value[index], at(where, index));
  } else if (value.is_object()) {
    for (const auto& [key, child] : value.items()) refuse_file_addresses(child, at(where, key));
  }
}

/// `path` is an address on the server, not a file, where `url_path` says so and in every transport.
void refuse_file_keys(const Json& value, const std::string& where, bool url_path = false);

/// One member of an object: its key and what lies below it.
void refuse_file_key(std::string_view key, const Json& child, const std::string& place, bool url_path) {
  if (holds_data(key, child)) return;
  if (names_files(key) && !(url_path && key == "path") && holds_text(child)) refuse_file(key, child, place);
  refuse_file_keys(child, place, key == "transport");
}

void refuse_file_keys(const Json& value, const std::string& where, bool url_path) {
  if (value.is_array()) {
    for (std::size_t index = 0; index < value.size(); ++index)
      refuse_file_keys(value[index], at(where, index));
  }
  if (!value.is_object()) return;
  for (const auto& [key, child] : value.items()) refuse_file_key(key, child, at(where, key), url_path);
}

/// The names of the options in a plugin's option text, "tls;host=a.example;path=\;x".
std::vector<std::string> plugin_option_names(std::string_view options) {
  std::vector<std::string> names{""};
  bool in_name = true;
  for (std::size_t index = 0; index < options.size(); ++index) {
    const char character = options[index];
    if (character == '\\' && index + 1 < options.size()) {
      if (in_name) names.back() += options[index + 1];
      ++index;
    } else if (character == ';') {
      names.emplace_back();
      in_name = true;
    } else if (character == '=') {
      in_name = false;
    } else if (in_name) {
      names.back() += character;
    }
  }
  return names;
}

void check_shadowsocks_plugin(const Json& outbound, const std::string& where) {
  const std::string plugin = text_at(outbound, "plugin").value_or("");
  if (!plugin.empty() && !shadowsocks_plugins.contains(plugin)) refuse("这个插件", at(where, "plugin"));
  for (const std::string& name : plugin_option_names(text_at(outbound, "plugin_opts").value_or(""))) {
    if (to_lower_ascii(trim(name)) == "cert") refuse("指向文件", at(where, "plugin_opts"));
  }
}

/// A WireGuard node is reached through the core's own stack, on a port of the system's choice: a system
/// interface would route the machine past the tunnel, and a port of its own would take peers from the
/// network. Port 0 is none, as the core reads it.
void check_wireguard(const Json& wireguard, const std::string& where) {
  for (const char* key : {"system", "system_interface"}) {
    if (bool_at(wireguard, key) == true) refuse("再建一块系统网卡", at(where, key));
  }
  const Json& port = member(wireguard, "listen_port");
  if (!port.is_null() && !(port.is_number_integer() && port == 0))
    refuse("监听端口", at(where, "listen_port"));
}

void check_way_out(const Json& outbound, const std::string& where, const Names& types,
                   std::string_view kind) {
  const std::string type = text_at(outbound, "type").value_or("");
  if (!types.contains(type)) refuse(fmt::format(" {} 类型的{}", type.empty() ? "（空）" : type, kind), where);
  if (type == "wireguard") check_wireguard(outbound, where);
  if (type == "shadowsocks") check_shadowsocks_plugin(outbound, where);
  refuse_file_keys(outbound, where, type == "http");
}

void check_each(const Json& list, const std::string& where,
                const std::function<void(const Json&, const std::string&)>& check) {
  if (!list.is_array()) refuse("这一项", where);
  for (std::size_t index = 0; index < list.size(); ++index) check(list[index], at(where, index));
}

void check_log(const Json& log, const std::string& where) { only_keys(log, where, {"level", "timestamp"}); }

/// Only the two listeners that the desktop writes: any other would take connections, and so this machine's
/// way out, from others.
void check_inbounds(const Json& inbounds, const std::string& where) {
  bool mixed = false;
  bool tun = false;
  check_each(inbounds, where, [&](const Json& inbound, const std::string& place) {
    const auto port = unsigned_at(inbound, "listen_port");
    if (!mixed && port && *port > 0 && *port <= 0xFFFF &&
        inbound == mixed_inbound(static_cast<std::uint16_t>(*port))) {
      mixed = true;
    } else if (!tun && inbound == tun_inbound()) {
      tun = true;
    } else {
      fail("配置里只允许本机的 mixed 入站和 TUN 入站：{}", place);
    }
  });
}

bool is_local_address(std::string_view address) {
  if (!address.starts_with("127.0.0.1:")) return false;
  const auto port = parse_integer<std::uint16_t>(address.substr(10));
  return port && *port > 0;
}

/// The cache is a file and the control API a listener: only ours, in the core's folder and on 127.0.0.1.
void check_experimental(const Json& experimental, const std::string& where) {
  only_keys(experimental, where, {"cache_file", "clash_api"});
  if (const Json& cache = member(experimental, "cache_file"); !cache.is_null()) {
    const std::string place = at(where, "cache_file");
    only_keys(cache, place, {"enabled", "path"});
    const Json& path = member(cache, "path");
    if (!path.is_null() && path != cache_file_name)
      fail("配置里缓存文件只能是 {}：{}", cache_file_name, at(place, "path"));
  }
  if (const Json& api = member(experimental, "clash_api"); !api.is_null()) {
    const std::string place = at(where, "clash_api");
    only_keys(api, place, {"default_mode", "external_controller", "secret"});
    const Json& controller = member(api, "external_controller");
    if (!controller.is_null() &&
        !(controller.is_string() && is_local_address(controller.get_ref<const std::string&>())))
      fail("配置里控制接口只能在 127.0.0.1 上：{}", at(place, "external_controller"));
  }
}

/// A rule matches, and then acts. Of its matches only `process_path` looks like a file, and it names the
/// program that made a connection, which the core never opens. Its action is held to what an outbound
/// may have: `direct` takes the same dialer options, `netns` and `protect_path` among them, and a logical
/// rule's members are rules too.
void check_rule(const Json& rule, const std::string& where) {
  if (!rule.is_object()) return;
  for (const auto& [key, child] : rule.items()) {
    const std::string place = at(where, key);
    if (key == "rules" && child.is_array()) {
      for (std::size_t index = 0; index < child.size(); ++index) check_rule(child[index], at(place, index));
    } else if (key != "process_path") {
      refuse_file_key(key, child, place, false);
    }
  }
}

void check_rules(const Json& rules, const std::string& where) { check_each(rules, where, check_rule); }

bool is_inline_rule_set(const Json& rule_set) {
  const Json& type = member(rule_set, "type");
  return type.is_null() || type == "" || type == "inline";  // The core reads a set without a type as inline.
}

void check_rule_set(const Json& rule_set, const std::string& where, std::string_view folder) {
  if (is_inline_rule_set(rule_set)) {
    // Its rules are in the configuration, and the core ignores its format.
    only_keys(rule_set, where, {"format", "rules", "tag", "type"});
    return check_rules(member(rule_set, "rules"), at(where, "rules"));
  }
  const std::string type = text_at(rule_set, "type").value_or("");
  const std::string tag = text_at(rule_set, "tag").value_or("");
  const Json& format = member(rule_set, "format");
  if (!format.is_null() && format != "binary" && format != "source")
    refuse("这种规则集格式", at(where, "format"));
  if (type == "local") {
    // A file of our own, where the service wrote it: any other could be any file on the machine.
    only_keys(rule_set, where, {"format", "path", "tag", "type"});
    const std::string file_name = tag + ".srs";
    const Json& path = member(rule_set, "path");
    if (is_rule_set_name(file_name) && path == fmt::format("{}{}", folder, file_name)) return;
    if (const auto out = path_out_of_folder(path)) fail("配置中不允许绝对路径：path = {}", *out);
    fail("配置里本地规则集只能是 {}<tag>.srs：{}", folder, at(where, "path"));
  } else if (type == "remote") {
    only_keys(rule_set, where, {"download_detour", "format", "tag", "type", "update_interval", "url"});
    const std::string url = to_lower_ascii(text_at(rule_set, "url").value_or(""));
    if (!url.starts_with("https://") && !url.starts_with("http://"))
      fail("配置里规则集只能从 http 或 https 地址下载：{}", at(where, "url"));
  } else {
    refuse(fmt::format(" {} 类型的规则集", type.empty() ? "（空）" : type), where);
  }
}

void check_route(const Json& route, const std::string& where, std::string_view folder) {
  if (!route.is_object()) refuse("这一项", where);
  for (const auto& [key, child] : route.items()) {
    const std::string place = at(where, key);
    if (key == "rule_set") {
      check_each(child, place, [&](const Json& rule_set, const std::string& item) {
        check_rule_set(rule_set, item, folder);
      });
    } else if (key == "rules") {
      check_rules(child, place);
    } else {
      refuse_file_key(key, child, place, false);
    }
  }
}

void check_dns_server(const Json& server, const std::string& where) {
  const Json& type = member(server, "type");
  // The older form, by address alone, names no file: whether the core still takes it depends on its
  // version, which is not for the allow-list to judge.
  if (type.is_null() || type == "" || type == "legacy") return refuse_file_keys(server, where);
  const std::string name = type.is_string() ? type.get<std::string>() : "";
  if (!dns_server_types.contains(name))
    refuse(fmt::format(" {} 类型的 DNS 服务器", name.empty() ? "（空）" : name), where);
  refuse_file_keys(server, where, name == "https" || name == "h3");
}

void check_dns(const Json& dns, const std::string& where) {
  if (!dns.is_object()) refuse("这一项", where);
  for (const auto& [key, child] : dns.items()) {
    const std::string place = at(where, key);
    if (key == "servers") {
      check_each(child, place, check_dns_server);
    } else if (key == "rules") {
      check_rules(child, place);
    } else {
      refuse_file_key(key, child, place, false);
    }
  }
}

/// The clock is the whole machine's, and the core's NTP client dials as an outbound does.
void check_ntp(const Json& ntp, const std::string& where) {
  if (bool_at(ntp, "write_to_system") == true) refuse("改系统时间", at(where, "write_to_system"));
  refuse_file_keys(ntp, where);
}

/// Each of them listens, or runs beside the core with state of its own.
void check_services(const Json& services, const std::string& where) {
  check_each(services, where, [](const Json& service, const std::string& place) {
    refuse(fmt::format(" {} 类型的服务", text_at(service, "type").value_or("（空）")), place);
  });
}

/// Every endpoint must be named, so that the first rule can refuse what comes in through it.
void check_endpoints_let_nothing_in(const Json& config) {
  const Json& endpoints = member(config, "endpoints");
  if (!endpoints.is_array() || endpoints.empty()) return;
  for (std::size_t index = 0; index < endpoints.size(); ++index) {
    if (text_at(endpoints[index], "tag").value_or("").empty())
      refuse("没有 tag 的端点", at("endpoints", index));
  }
  const Json::array_t& rules = elements_at(member(config, "route"), "rules");
  if (rules.empty() || rules.front() != endpoint_inbound_rule(endpoints))
    fail("配置里的第一条路由规则必须拒绝从端点进来的连接：route.rules[0]");
}

}  // namespace

Json endpoint_inbound_rule(const Json& endpoints) {
  Json tags = Json::array();
  if (endpoints.is_array()) {
    for (const Json& endpoint : endpoints) {
      if (const auto tag = text_at(endpoint, "tag")) tags.push_back(*tag);
    }
  }
  if (tags.empty()) return nullptr;
  return {{"inbound", std::move(tags)}, {"action", "reject"}};
}

Json mixed_inbound(std::uint16_t port) {
  return {{"type", "mixed"}, {"tag", "mixed-in"}, {"listen", "127.0.0.1"}, {"listen_port", port}};
}

Json tun_inbound() {
  return {{"type", "tun"},
          {"tag", "tun-in"},
          {"address", Json::array({"172.19.0.1/30", "fdfe:dcba:9876::1/126"})},
          {"auto_route", true},
          {"strict_route", true},
          {"stack", "mixed"}};
}

void check_allowed_config(const Json& config, std::string_view rule_set_folder) {
  const Json checked = folded(config, "");
  if (!checked.is_object()) fail("配置不是对象");
  refuse_file_addresses(checked, "");

  using Check = std::function<void(const Json&, const std::string&)>;
  const std::map<std::string, Check, std::less<>> sections{
      {"$schema", [](const Json&, const std::string&) {}},
      {"log", check_log},
      {"dns", check_dns},
      {"ntp", check_ntp},
      {"certificate", [](const Json& value, const std::string& where) { refuse_file_keys(value, where); }},
      {"endpoints",
       [](const Json& list, const std::string& where) {
         check_each(list, where, [](const Json& endpoint, const std::string& place) {
           check_way_out(endpoint, place, endpoint_types, "端点");
         });
       }},
      {"inbounds", check_inbounds},
      {"outbounds",
       [](const Json& list, const std::string& where) {
         check_each(list, where, [](const Json& outbound, const std::string& place) {
           check_way_out(outbound, place, outbound_types, "出站");
         });
       }},
      {"route",
       [&](const Json& route, const std::string& where) { check_route(route, where, rule_set_folder); }},
      {"services", check_services},
      {"experimental", check_experimental},
  };
  for (const auto& [key, value] : checked.items()) {
    const auto section = sections.find(key);
    if (section == sections.end()) refuse("这一项", key);
    section->second(value, key);
  }
  check_endpoints_let_nothing_in(checked);
}

void check_rule_set_files(const Json& config, std::span<const RuleSetBytes> files, std::string_view folder,
                          const std::optional<std::string>& core_version) {
  const Json checked = folded(config, "");
  const Json::array_t& rule_sets = elements_at(member(checked, "route"), "rule_set");
  for (const RuleSetBytes& file : files) {
    const std::string path = fmt::format("{}{}", folder, file.name);
    bool named = false;
    for (const Json& rule_set : rule_sets) {
      if (text_at(rule_set, "type") != "local" || text_at(rule_set, "path") != path) continue;
      named = true;
      const bool binary = text_at(rule_set, "format") != "source";
      const auto version = rule_set_version(file.bytes, binary);
      if (!version) fail("规则集 {} 的内容不是 {} 格式", file.name, binary ? "binary" : "source");
      if (const auto why = unreadable_rule_set(*version, core_version))
        refuse_misfit(fmt::format("规则集 {} 是{}", file.name, *why));
    }
    if (!named) fail("配置里没有规则集用到 {}", file.name);
  }
}

std::optional<std::uint64_t> rule_set_version(std::string_view bytes, bool binary) {
  std::optional<std::uint64_t> version;
  if (binary) {
    if (bytes.size() > 3 && bytes.starts_with("SRS")) version = static_cast<unsigned char>(bytes[3]);
  } else if (const std::optional<Json> document = try_parse_json(bytes);
             document && member(*document, "rules").is_array()) {
    version = unsigned_at(*document, "version");
  }
  return version && *version > 0 ? version : std::nullopt;
}

std::uint64_t readable_rule_set_version(const std::optional<std::string>& core_version) {
  const std::optional<CoreLine> core = core_line_of(core_version.value_or(""));
  if (!core) return rule_set_version_of_unknown_core;
  if (core->major > 1) return rule_set_versions[0].second;
  for (const auto& [line, version] : rule_set_versions) {
    if (core->major == 1 && core->minor >= line) return version;
  }
  return 1;  // The first format, of the cores before 1.10.
}

std::optional<std::string> unreadable_rule_set(std::uint64_t version,
                                               const std::optional<std::string>& core_version) {
  const std::uint64_t readable = readable_rule_set_version(core_version);
  if (version <= readable) return std::nullopt;
  const std::string core = core_version ? fmt::format("{} {}", core_program_name, *core_version)
                                        : fmt::format("版本不明的 {}", core_program_name);
  return fmt::format("第 {} 版格式，{} 只能读到第 {} 版", version, core, readable);
}

}  // namespace zelvik::ipc
