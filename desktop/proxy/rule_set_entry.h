// The remote rule sets that a profile lists, and the names of our copies of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace zelvik::proxy {

/// In the data directory, and in the working folder of the service's core.
inline constexpr char rule_set_folder[] = "rulesets";

struct RuleSetEntry {
  std::string tag;
  /// Always plain ASCII.
  std::string file_name;
  std::string url;
  /// The age, in seconds, at which our copy is fetched again.
  std::uint64_t update_interval = 0;
  /// The body must be in the core's binary format.
  bool binary = false;
};

/// Nothing for a tag that cannot safely name a file.
std::optional<std::string> rule_set_file_name(std::string_view tag);

bool is_remote_rule_set(const Json& element);
/// By its `format`, or else by its address.
bool is_binary_rule_set(const Json& element);
std::optional<RuleSetEntry> parse_rule_set_entry(const Json& element);
std::vector<RuleSetEntry> remote_rule_set_entries(const Json& singbox);

}  // namespace zelvik::proxy
