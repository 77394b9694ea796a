#include "desktop/proxy/rulesets.h"

#include <algorithm>

#include "base/log.h"
#include "desktop/account/net.h"
#include "ipc/allowed_config.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "product.h"

namespace zelvik::proxy {
namespace {

constexpr Duration download_limit = 20s;
/// The second day of 1970: older than any age limit, in every time zone.
constexpr std::chrono::sys_seconds seeded_date{std::chrono::days{1}};

std::string fetch(const RuleSetEntry& entry, const std::optional<std::string>& proxy,
                  const std::optional<std::string>& core_version, std::stop_token stop) {
  account::HttpReply reply = account::http_request({.url = entry.url,
                                                    .headers = {{"User-Agent", product::user_agent}},
                                                    .proxy = proxy,
                                                    .timeout = download_limit,
                                                    .stop = stop});
  if (reply.status != 200) fail("HTTP {}", reply.status);
  if (reply.body.empty()) fail("空响应");
  const auto version = ipc::rule_set_version(reply.body, entry.binary);
  if (!version) fail("下到的不是规则集文件");
  if (const auto why = ipc::unreadable_rule_set(*version, core_version)) fail("下到的规则集是{}", *why);
  return std::move(reply.body);
}

}  // namespace

void RuleSets::seed(const Entries& entries, std::span<const BuiltinRuleSet> builtin) {
  for (const RuleSetEntry& entry : entries) {
    const fs::path path = folder_ / entry.file_name;
    const auto copy = std::ranges::find(builtin, entry.tag, &BuiltinRuleSet::tag);
    if (!entry.binary || copy == builtin.end() || platform::path_exists(path)) continue;
    try {
      platform::create_folder(folder_);
      platform::write_atomic(path, copy->bytes);
      attempt([&] { fs::last_write_time(path, std::chrono::file_clock::from_sys(seeded_date)); });
      log::info("ruleset {} seeded from the bundled copy ({} bytes)", entry.tag, copy->bytes.size());
    } catch (const std::exception& error) {
      log::warn("ruleset {} seed failed: {}", entry.tag, chain_of(error));
    }
  }
}

std::vector<std::string> RuleSets::missing_tags(const Entries& entries) const {
  std::vector<std::string> tags;
  for (const RuleSetEntry& entry : entries) {
    if (!platform::path_exists(folder_ / entry.file_name)) tags.push_back(entry.tag);
  }
  return tags;
}

void RuleSets::download(const Entries& entries, std::optional<std::uint16_t> mixed_port,
                        const std::optional<std::string>& core_version, std::stop_token stop) {
  if (entries.empty()) return;
  std::scoped_lock one_pass{rule_set_lock_};
  try {
    platform::create_folder(folder_);
  } catch (const std::exception& error) {
    return log::warn("ruleset dir: {}", error.what());
  }
  for (const RuleSetEntry& entry : entries) {
    if (is_due(entry) && !stop.stop_requested()) refresh(entry, mixed_port, core_version, stop);
  }
}

std::vector<std::pair<std::string, std::string>> RuleSets::read_files(const Entries& entries) const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const RuleSetEntry& entry : entries) {
    std::string bytes = platform::try_read_file(folder_ / entry.file_name).value_or("");
    if (!bytes.empty()) files.emplace_back(entry.file_name, std::move(bytes));
  }
  return files;
}

bool RuleSets::is_due(const RuleSetEntry& entry) const {
  const auto status = platform::try_file_status(folder_ / entry.file_name);
  if (!status) return true;
  const std::uint64_t written = status->modified_ms / 1000;
  const std::uint64_t now = clock_.unix_seconds();
  return written > now || now - written >= entry.update_interval;
}

void RuleSets::refresh(const RuleSetEntry& entry, std::optional<std::uint16_t> mixed_port,
                       const std::optional<std::string>& core_version, std::stop_token stop) {
  const fs::path path = folder_ / entry.file_name;
  std::vector<std::optional<std::string>> routes;
  if (mixed_port) routes.emplace_back(account::local_proxy_address(*mixed_port));
  routes.emplace_back();

  std::string last_error;
  for (const auto& proxy : routes) {
    try {
      const std::string body = fetch(entry, proxy, core_version, stop);
      platform::write_atomic(path, body);
      return log::info("ruleset {} refreshed ({} bytes, {})", entry.tag, body.size(),
                       proxy ? "through the line" : "direct");
    } catch (const std::exception& error) {
      last_error = chain_of(error);
    }
  }
  log::warn("ruleset {} refresh failed ({}); {}", entry.tag, last_error,
            platform::is_file(path) ? "keeping the copy we have" : "will stay remote");
}

}  // namespace zelvik::proxy
