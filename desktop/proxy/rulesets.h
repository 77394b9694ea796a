// Our copies of the profile's remote rule sets, so that the core can start before it has a network.
#pragma once

#include <mutex>
#include <span>

#include "base/clock.h"
#include "base/path.h"
#include "desktop/proxy/rule_set_entry.h"

namespace zelvik::proxy {

struct BuiltinRuleSet {
  std::string_view tag;
  std::string_view bytes;
};

/// Those that the packager put into the program; there may be none.
std::vector<BuiltinRuleSet> builtin_rule_sets();

using CoreVersion = std::optional<std::string>;

/// The copies that the core of `core_version` reads: one folder for each newest rule-set version that a
/// core reads, so that a copy fetched for one core never takes the place of one that another core can
/// read. The desktop's core and the service's may be of different versions.
fs::path rule_set_copies(const fs::path& data_dir, const CoreVersion& core_version);

/// A failure here is logged and goes no further: a set without a copy is left to the core. Each call
/// works on the copies of the core of `core_version`.
class RuleSets {
 public:
  using Entries = std::vector<RuleSetEntry>;

  RuleSets(const fs::path& data_dir, Clock& clock) : data_dir_{data_dir}, clock_{clock} {}

  /// Fills missing copies from `builtin`, dated so that the next download replaces them. A copy kept
  /// before copies were kept by version comes first, where that core reads it.
  void seed(const Entries& entries, std::span<const BuiltinRuleSet> builtin, const CoreVersion& core_version);
  std::vector<std::string> missing_tags(const Entries& entries, const CoreVersion& core_version) const;
  /// Fetches every copy that is missing or too old: through the mixed port when one is given, and
  /// directly when that fails. A download that the core cannot read leaves the copy as it was; answers
  /// why, for each such download.
  std::vector<std::string> download(const Entries& entries, std::optional<std::uint16_t> mixed_port,
                                    const CoreVersion& core_version, std::stop_token stop = {});
  /// The file name and the bytes of each copy that has any.
  std::vector<std::pair<std::string, std::string>> read_files(const Entries& entries,
                                                              const CoreVersion& core_version) const;

 private:
  bool is_due(const fs::path& path, const RuleSetEntry& entry) const;
  /// Why the core cannot read what was downloaded, if that was the last failure.
  std::optional<std::string> refresh(const fs::path& folder, const RuleSetEntry& entry,
                                     std::optional<std::uint16_t> mixed_port, const CoreVersion& core_version,
                                     std::stop_token stop);

  fs::path data_dir_;
  Clock& clock_;
  /// Held for a whole download pass.
  std::mutex rule_set_lock_;
};

}  // namespace zelvik::proxy
