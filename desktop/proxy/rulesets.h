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

/// A failure here is logged and goes no further: a set without a copy is left to the core.
class RuleSets {
 public:
  using Entries = std::vector<RuleSetEntry>;

  RuleSets(const fs::path& data_dir, Clock& clock) : folder_{data_dir / rule_set_folder}, clock_{clock} {}

  /// Fills missing copies from `builtin`, dated so that the next download replaces them.
  void seed(const Entries& entries, std::span<const BuiltinRuleSet> builtin);
  std::vector<std::string> missing_tags(const Entries& entries) const;
  /// Fetches every copy that is missing or too old: through the mixed port when one is given, and
  /// directly when that fails. A download that the core of `core_version` cannot read leaves the copy
  /// as it was.
  void download(const Entries& entries, std::optional<std::uint16_t> mixed_port,
                const std::optional<std::string>& core_version, std::stop_token stop = {});
  /// The file name and the bytes of each copy that has any.
  std::vector<std::pair<std::string, std::string>> read_files(const Entries& entries) const;

 private:
  bool is_due(const RuleSetEntry& entry) const;
  void refresh(const RuleSetEntry& entry, std::optional<std::uint16_t> mixed_port,
               const std::optional<std::string>& core_version, std::stop_token stop);

  fs::path folder_;
  Clock& clock_;
  /// Held for a whole download pass.
  std::mutex rule_set_lock_;
};

}  // namespace zelvik::proxy
