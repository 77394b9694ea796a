/*
 * Keeps local copies of remote rule sets, in one folder per readable format version, and refreshes
 * them by age. Seeding fills gaps from the older shared folder or from bundled bytes; a download
 * pass then replaces each copy that is due, and read_files hands the bytes on. A file's
 * modification time is the only record of its age, so seeding sets it on purpose. Downloaded and
 * shared bytes are checked for format and version before they are written, while bundled bytes are
 * written as they are.
 */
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

/// What was downloaded is a rule set, but of a version that the core does not read.
struct Unreadable : Error {
  // The base gets the full sentence for the log; why keeps the bare reason, so that refresh can
  // put the tag in front of it.
  explicit Unreadable(const std::string& why) : Error{fmt::format("下到的规则集是{}", why)}, why{why} {}
  std::string why;
};

std::string fetch(const RuleSetEntry& entry, const std::optional<std::string>& proxy,
                  const CoreVersion& core_version, std::stop_token stop) {
  account::HttpReply reply = account::http_request({.url = entry.url,
                                                    .headers = {{"User-Agent", product::user_agent}},
                                                    .proxy = proxy,
                                                    .timeout = download_limit,
                                                    .stop = stop});
  // Other success codes, such as 204, are failures too.
  if (reply.status != 200) fail("HTTP {}", reply.status);
  if (reply.body.empty()) fail("空响应");
  const auto version = ipc::rule_set_version(reply.body, entry.binary);
  if (!version) fail("下到的不是规则集文件");
  // Only a body with a recognised version gets this far, so Unreadable never stands for a page of
  // HTML or a damaged file.
  if (const auto why = ipc::unreadable_rule_set(*version, core_version)) throw Unreadable{*why};
  return std::move(reply.body);
}

/// Where every copy was kept before copies were kept by the version that reads them.
fs::path shared_copy(const fs::path& data_dir, const RuleSetEntry& entry) {
  return data_dir / rule_set_folder / entry.file_name;
}

/// The bytes of a copy that the core reads, or nothing.
std::optional<std::string> readable_copy(const fs::path& path, const RuleSetEntry& entry,
                                         const CoreVersion& core_version) {
  std::optional<std::string> bytes = platform::try_read_file(path);
  const auto version = bytes ? ipc::rule_set_version(*bytes, entry.binary) : std::nullopt;
  // A missing file, one in the wrong format and one too new for the core all give nothing, so seed
  // cannot carry them into a versioned folder.
  if (!version || ipc::unreadable_rule_set(*version, core_version)) return std::nullopt;
  return bytes;
}

}  // namespace

fs::path rule_set_copies(const fs::path& data_dir, const CoreVersion& core_version) {
  return data_dir / rule_set_folder / fmt::format("v{}", ipc::readable_rule_set_version(core_version));
}

void RuleSets::seed(const Entries& entries, std::span<const BuiltinRuleSet> builtin,
                    const CoreVersion& core_version) {
  const fs::path folder = rule_set_copies(data_dir_, core_version);
  for (const RuleSetEntry& entry : entries) {
    const fs::path path = folder / entry.file_name;
    // An existing file is left alone whatever its age or content, so repeated calls do not
    // overwrite downloads.
    if (platform::path_exists(path)) continue;
    const fs::path old = shared_copy(data_dir_, entry);
    const std::optional<std::string> kept = readable_copy(old, entry, core_version);
    const auto copy = std::ranges::find(builtin, entry.tag, &BuiltinRuleSet::tag);
    // Bundled bytes serve only entries that expect the binary format. Past this line copy is a
    // valid iterator whenever kept is empty, which the dereferences below rely on.
    if (!kept && (!entry.binary || copy == builtin.end())) continue;
    try {
      platform::create_folder(folder);
      platform::write_atomic(path, kept ? *kept : copy->bytes);
      // Carrying the old date over keeps the true age: a shared copy written 23 hours ago is due
      // in one hour under a one-day interval, not in 24.
      const auto date = kept ? fs::last_write_time(old) : std::chrono::file_clock::from_sys(seeded_date);
      // If the date cannot be set, the copy still stays, but counts as fresh from the moment it
      // was written.
      attempt([&] { fs::last_write_time(path, date); });
      if (kept) {
        log::info("ruleset {} taken over from the copy kept for every core ({} bytes)", entry.tag,
                  kept->size());
      } else {
        log::info("ruleset {} seeded from the bundled copy ({} bytes)", entry.tag, copy->bytes.size());
      }
    } catch (const std::exception& error) {
      log::warn("ruleset {} seed failed: {}", entry.tag, chain_of(error));
    }
  }
}

std::vector<std::string> RuleSets::missing_tags(const Entries& entries,
                                                const CoreVersion& core_version) const {
  const fs::path folder = rule_set_copies(data_dir_, core_version);
  std::vector<std::string> tags;
  for (const RuleSetEntry& entry : entries) {
    // Only existence counts. An outdated copy is not missing, nor is an empty file, although
    // read_files leaves the latter out.
    if (!platform::path_exists(folder / entry.file_name)) tags.push_back(entry.tag);
  }
  return tags;
}

std::vector<std::string> RuleSets::download(const Entries& entries, std::optional<std::uint16_t> mixed_port,
                                            const CoreVersion& core_version, std::stop_token stop) {
  std::vector<std::string> unreadable;
  if (entries.empty()) return unreadable;
  // The lock covers the network requests too, so a second caller waits for the whole pass and then
  // judges the files that the first one left. seed and read_files do not take it.
  std::scoped_lock one_pass{rule_set_lock_};
  const fs::path folder = rule_set_copies(data_dir_, core_version);
  try {
    platform::create_folder(folder);
  } catch (const std::exception& error) {
    log::warn("ruleset dir: {}", error.what());
    return unreadable;
  }
  for (const RuleSetEntry& entry : entries) {
    // After a stop request the remaining entries are passed over without a request or a log line.
    if (stop.stop_requested() || !is_due(folder / entry.file_name, entry)) continue;
    // Only a version that the core cannot read yields a reason here; other failures end in the
    // log.
    if (auto why = refresh(folder, entry, mixed_port, core_version, stop))
      unreadable.push_back(std::move(*why));
  }
  return unreadable;
}

std::vector<std::pair<std::string, std::string>> RuleSets::read_files(const Entries& entries,
                                                                      const CoreVersion& core_version) const {
  const fs::path folder = rule_set_copies(data_dir_, core_version);
  std::vector<std::pair<std::string, std::string>> files;
  for (const RuleSetEntry& entry : entries) {
    // Missing, unreadable and empty files are treated alike, so the result can be shorter than
    // entries.
    std::string bytes = platform::try_read_file(folder / entry.file_name).value_or("");
    if (!bytes.empty()) files.emplace_back(entry.file_name, std::move(bytes));
  }
  return files;
}

bool RuleSets::is_due(const fs::path& path, const RuleSetEntry& entry) const {
  const auto status = platform::try_file_status(path);
  if (!status) return true;
  const std::uint64_t written = status->modified_ms / 1000;
  const std::uint64_t now = clock_.unix_seconds();
  // Testing for a future date first keeps the unsigned subtraction from wrapping. With an interval
  // of 86400, an age of exactly 86400 is due and 86399 is not.
  return written > now || now - written >= entry.update_interval;
}

std::optional<std::string> RuleSets::refresh(const fs::path& folder, const RuleSetEntry& entry,
                                             std::optional<std::uint16_t> mixed_port,
                                             const CoreVersion& core_version, std::stop_token stop) {
  const fs::path path = folder / entry.file_name;
  // An empty element stands for a direct request. With a port the line is tried first and direct
  // second; without one there is a single attempt.
  std::vector<std::optional<std::string>> routes;
  if (mixed_port) routes.emplace_back(account::local_proxy_address(*mixed_port));
  routes.emplace_back();

  std::string last_error;
  std::optional<std::string> unreadable;
  for (const auto& proxy : routes) {
    try {
      const std::string body = fetch(entry, proxy, core_version, stop);
      // Reached only after fetch has accepted the body, so a bad answer never touches the old
      // copy. A failed write is caught below like a failed fetch and leads to the next route.
      platform::write_atomic(path, body);
      log::info("ruleset {} refreshed ({} bytes, {})", entry.tag, body.size(),
                proxy ? "through the line" : "direct");
      return std::nullopt;
    } catch (const Unreadable& error) {
      last_error = error.what();
      // Not returned yet: the direct route may still bring a version that the core reads.
      unreadable = fmt::format("规则集 {} 是{}", entry.tag, error.why);
    } catch (const std::exception& error) {
      last_error = chain_of(error);
      // The last route decides. If the line delivers an unreadable version and the direct request
      // then gets a 404, the caller hears nothing and the log names the 404.
      unreadable.reset();
    }
  }
  log::warn("ruleset {} refresh failed ({}); {}", entry.tag, last_error,
            platform::is_file(path) ? "keeping the copy we have" : "will stay remote");
  return unreadable;
}

}  // namespace zelvik::proxy
