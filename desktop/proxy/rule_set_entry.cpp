/*
 * Turns the route.rule_set list of a profile into download entries, dropping elements that are not
 * remote or lack a usable tag or URL. For each element the file name comes from the tag, the age
 * limit from update_interval, and the expected format from the format field or the URL.
 */
#include "desktop/proxy/rule_set_entry.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/text.h"
#include "ipc/core_program.h"

namespace zelvik::proxy {
namespace {

constexpr std::size_t longest_tag = 64;
constexpr std::uint64_t default_update_interval = 86'400;

/// Reads "30m", "12h" or "+2d" as seconds. One too long to count means "never".
std::optional<std::uint64_t> parse_interval(std::string_view text) {
  static const std::map<char, std::uint64_t> units{{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86'400}};
  if (text.starts_with('+')) text.remove_prefix(1);
  // The unit is required: a bare "30" ends in '0', which is no unit, and gives nothing.
  if (text.empty() || !units.contains(text.back())) return std::nullopt;
  const std::uint64_t unit = units.at(text.back());
  const auto count = parse_integer<std::uint64_t>(text.substr(0, text.size() - 1));
  if (!count) return std::nullopt;
  // Capping the count before multiplying keeps the product from wrapping round to a short
  // interval.
  return std::min(*count, std::numeric_limits<std::uint64_t>::max() / unit) * unit;
}

}  // namespace

std::optional<std::string> rule_set_file_name(std::string_view tag) {
  const std::string name = std::string{tag} + ".srs";
  // The limit applies to the tag alone, so a file name can reach 64 + 4 = 68 characters.
  return tag.size() <= longest_tag && ipc::is_rule_set_name(name) ? std::optional{name} : std::nullopt;
}

bool is_remote_rule_set(const Json& element) { return text_at(element, "type") == "remote"; }

bool is_binary_rule_set(const Json& element) {
  if (const auto format = text_at(element, "format")) return format == "binary";
  const std::string url = text_at(element, "url").value_or("");
  // Query and fragment are cut off first: "a.srs?v=1" is binary, "a.json?f=x.srs" is not.
  return std::string_view{url}.substr(0, url.find_first_of("?#")).ends_with(".srs");
}

std::optional<RuleSetEntry> parse_rule_set_entry(const Json& element) {
  const std::string tag = text_at(element, "tag").value_or("");
  const auto file_name = rule_set_file_name(tag);
  const auto url = text_at(element, "url");
  if (!file_name || !url) return std::nullopt;
  // A missing or malformed interval means one day; it does not discard the entry.
  const auto interval = parse_interval(trim(text_at(element, "update_interval").value_or("")));
  return RuleSetEntry{tag, *file_name, *url, interval.value_or(default_update_interval),
                      is_binary_rule_set(element)};
}

std::vector<RuleSetEntry> remote_rule_set_entries(const Json& singbox) {
  std::vector<RuleSetEntry> entries;
  for (const Json& element : elements_at(member(singbox, "route"), "rule_set")) {
    auto entry = parse_rule_set_entry(element);
    // The type is tested here because parse_rule_set_entry accepts an element of any type.
    if (entry && is_remote_rule_set(element)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace zelvik::proxy
