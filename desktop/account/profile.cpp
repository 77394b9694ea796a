#include "desktop/account/profile.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "desktop/account/access_code.h"
#include "desktop/state/event_names.h"

namespace zelvik::account {
namespace {

constexpr std::uint64_t default_update_interval = 3600;
constexpr std::array<std::string_view, 5> types_that_are_no_node{"dns", "block", "direct", "urltest",
                                                                 "selector"};

std::string trimmed_text_at(const Json& object, std::string_view key) {
  return std::string{trim(text_at(object, key).value_or(""))};
}

bool is_node(const Json& outbound) {
  return std::ranges::count(types_that_are_no_node, text_at(outbound, "type").value_or("")) == 0;
}

/// The configuration after taking over an offer.
AssistantConfig with_offer(AssistantConfig config, const Json& offer) {
  config.base_url = trimmed_text_at(offer, "base_url");
  config.api_key = trimmed_text_at(offer, "api_key");
  if (std::string model = trimmed_text_at(offer, "model"); !model.empty()) config.model = std::move(model);
  config.managed = true;
  return config;
}

bool needs_offer(const AssistantConfig& config, const Json& offer) {
  const bool declined = config.opt_out && !config.managed;
  return !declined && with_offer(config, offer) != config;
}

}  // namespace

void validate_profile(const Json& document) {
  const Json& singbox = member(document, "singbox");
  if (!singbox.is_object()) fail("配置缺少 singbox 段");
  if (!member(singbox, "outbounds").is_array()) fail("配置缺少 outbounds");
  const auto has_group = [&](std::string_view tag) {
    return std::ranges::any_of(elements_at(singbox, "outbounds"),
                               [&](const Json& outbound) { return text_at(outbound, "tag") == tag; });
  };
  if (!has_group("PROXY") || !has_group(auto_node)) fail("配置缺少 PROXY / AUTO 出站组");
  if (!member(singbox, "route").contains("final")) fail("配置缺少 route.final");
}

ProfileMeta parse_profile(const Json& document, const Account& account, std::uint64_t unix_now) {
  const Json& user = member(document, "user");
  const Json& app = member(document, "app");
  const Json::array_t& outbounds = elements_at(member(document, "singbox"), "outbounds");
  const std::vector<std::string> endpoints =
      collect_endpoints(elements_at(document, "endpoints"), Padding::kept);
  const std::uint64_t interval = unsigned_at(document, "update_interval").value_or(default_update_interval);
  return {
      .name = text_at(document, "name").value_or(account.name.value_or(product::name)),
      .user_id = text_at(user, "id").value_or(""),
      .expires_at = text_at(user, "expires_at"),
      .last_sync = unix_now,
      .update_interval = std::max(interval, shortest_update_interval),
      .endpoints = endpoints.empty() ? account.endpoints : endpoints,
      .node_count = static_cast<std::uint64_t>(std::ranges::count_if(outbounds, is_node)),
      .blocked_reason = blocked_reason(document),
      .latest_version = text_at(app, "latest_version"),
      .min_version = text_at(app, "min_version"),
      .download_url = text_at(app, "download_url"),
  };
}

std::optional<std::string> blocked_reason(const Json& document) {
  std::string reason = trimmed_text_at(document, "blocked");
  if (reason.empty()) return std::nullopt;
  return reason;
}

std::string blocked_reason_text(std::string_view reason) {
  if (reason == "no_nodes") return "当前账号没有可用线路，请联系管理员";
  if (reason == "expired") return "线路还没开通或已到期";
  return "账号已被停用，请联系管理员";
}

bool apply_assistant_endpoint(AppState& state, webshell::EventSink& events, const CachedProfile& profile,
                              Takeover takeover) {
  const Json& offer = member(profile.document, "assistant");
  if (trimmed_text_at(offer, "base_url").empty() || trimmed_text_at(offer, "api_key").empty()) return false;
  const auto is_due = [&](const Settings& settings) {
    return takeover == Takeover::forced || needs_offer(settings.assistant, offer);
  };
  if (!is_due(state.settings.snapshot())) return true;

  try {
    state.settings.update([&](Settings& settings) {
      if (!is_due(settings)) return;  // The user declined just now.
      settings.assistant = with_offer(settings.assistant, offer);
      settings.assistant.opt_out = false;
    });
  } catch (const Error& error) {
    log::warn("could not save assistant endpoint: {}", error.what());
    if (takeover == Takeover::forced) throw;
    return true;
  }
  log::info("assistant endpoint configured from profile");
  events.emit(event_name::assistant_config);
  return true;
}

}  // namespace zelvik::account
