#include "desktop/proxy/config.h"

#include <algorithm>

#include "base/error.h"
#include "base/log.h"
#include "desktop/proxy/rule_set_entry.h"
#include "ipc/allowed_config.h"
#include "ipc/core_fit.h"
#include "platform/file_status.h"

namespace zelvik::proxy {
namespace {

void complete_outbounds(Json& config) {
  Json& outbounds = config.emplace("outbounds", Json::array()).first.value();
  const auto is_direct = [](const Json& outbound) { return text_at(outbound, "tag") == direct_outbound; };
  if (!outbounds.is_array() || std::ranges::any_of(outbounds, is_direct)) return;
  outbounds.push_back({{"type", "direct"}, {"tag", direct_outbound}});
}

void complete_route(Json& config) {
  Json& route = config.emplace("route", Json::object()).first.value();
  if (!route.is_object()) return;
  route.emplace("final", proxy_group);
  route.emplace("auto_detect_interface", true);
}

/// What a WireGuard peer opens towards this machine is refused before any rule of the profile is asked.
void refuse_what_endpoints_let_in(Json& config) {
  Json rule = ipc::endpoint_inbound_rule(member(config, "endpoints"));
  Json& route = config["route"];
  if (rule.is_null() || !route.is_object()) return;
  Json& rules = route.emplace("rules", Json::array()).first.value();
  if (rules.is_array()) rules.insert(rules.begin(), std::move(rule));
}

Json inbounds(bool tun, std::uint16_t mixed_port) {
  Json list = Json::array({ipc::mixed_inbound(mixed_port)});
  if (tun) list.push_back(ipc::tun_inbound());
  return list;
}

Json experimental(const Session& session) {
  return {{"cache_file", {{"enabled", true}, {"path", ipc::cache_file_name}}},
          {"clash_api",
           {{"external_controller", fmt::format("127.0.0.1:{}", session.api_port)},
            {"secret", session.api_secret},
            {"default_mode", "Rule"}}}};
}

/// Points a remote rule set at our copy of it. Without a copy it stays for the core to download. The
/// copy's name says nothing of its format, so the format is always written.
bool use_local_copy(Json& rule_set, bool tun, const fs::path& copies) {
  const auto file_name = rule_set_file_name(text_at(rule_set, "tag").value_or(""));
  if (!is_remote_rule_set(rule_set) || !file_name) return false;
  const fs::path copy = copies / *file_name;
  if (!platform::is_file(copy)) return false;

  rule_set["format"] = is_binary_rule_set(rule_set) ? "binary" : "source";
  rule_set["type"] = "local";
  rule_set["path"] = tun ? fmt::format("{}/{}", rule_set_folder, *file_name) : to_utf8(copy);
  for (const char* key : {"url", "download_detour", "update_interval"}) rule_set.erase(key);
  return true;
}

void use_local_rule_sets(Json& route, bool tun, const fs::path& copies) {
  if (!member(route, "rule_set").is_array()) return;
  int count = 0;
  for (Json& rule_set : route["rule_set"]) count += use_local_copy(rule_set, tun, copies);
  if (count > 0) log::info("{} rule-set(s) loaded from local files", count);
}

/// A profile is signed, yet what it makes the core do must stay within what a profile is for. A profile
/// that does not fit this version of the program says so in its own words.
template <typename Check>
void as_the_servers_fault(Check&& check) {
  try {
    check();
  } catch (const ipc::Misfit&) {
    throw;
  } catch (const std::exception& error) {
    fail("服务器下发的线路配置里有不允许的内容，请联系客服：{}", error.what());
  }
}

/// Where the core finds our copies: the service's own folder, or ours.
std::string rule_set_folder_for(bool tun, const fs::path& copies) {
  return tun ? ipc::rule_sets_in_work : to_utf8(copies / "");
}

}  // namespace

Json fit_to_core(const Json& singbox, const std::optional<std::string>& core_version) {
  Json fitted = singbox;
  std::vector<std::string> notes;
  as_the_servers_fault([&] { notes = ipc::fit_to_core(fitted, core_version); });
  for (const std::string& note : notes) log::warn("线路配置：{}", note);
  return fitted;
}

void check_core_config_allowed(const Json& config, bool tun, const fs::path& copies) {
  as_the_servers_fault([&] { ipc::check_allowed_config(config, rule_set_folder_for(tun, copies)); });
}

void check_rule_set_files_allowed(const Json& config,
                                  const std::vector<std::pair<std::string, std::string>>& files, bool tun,
                                  const fs::path& copies, const std::optional<std::string>& core_version) {
  std::vector<ipc::RuleSetBytes> named;
  for (const auto& [name, bytes] : files) named.push_back({name, bytes});
  as_the_servers_fault(
      [&] { ipc::check_rule_set_files(config, named, rule_set_folder_for(tun, copies), core_version); });
}

Json build_core_config(const Json& singbox, bool tun, const fs::path& copies, const Session& session) {
  if (!singbox.is_object()) fail("singbox 段不是对象");
  Json config = singbox;
  config["log"] = {{"level", "info"}, {"timestamp", true}};
  config["inbounds"] = inbounds(tun, session.mixed_port);
  config["experimental"] = experimental(session);
  complete_outbounds(config);
  complete_route(config);
  refuse_what_endpoints_let_in(config);
  use_local_rule_sets(config["route"], tun, copies);
  return config;
}

}  // namespace zelvik::proxy
