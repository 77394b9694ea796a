/*
 * Reads the core's version and output as text and decides whether a version is supported and a
 * rule set's name acceptable. The version word taken from the output is what the other version
 * functions expect.
 */
#include "ipc/core_program.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <span>

#include "base/ansi.h"
#include "base/path.h"
#include "base/text.h"

namespace zelvik::ipc {
namespace {

constexpr std::size_t quoted_lines = 4;
// Counts the ".srs" too, which leaves 68 characters for the tag.
constexpr std::size_t max_rule_set_name_size = 72;

}  // namespace

std::optional<std::string> core_version_in(std::string_view output) {
  const auto words = split_words(split(output, '\n').front());  // "sing-box version 1.13.2"
  return words.size() >= 3 ? std::optional{to_utf8_lossy(words[2])} : std::nullopt;
}

std::optional<CoreLine> core_line_of(std::string_view version) {
  const std::vector<std::string_view> parts = split(version, '.');
  // Relies on the split giving one part even for an empty text, which is how an unknown version
  // arrives from the fitting.
  const auto major = parse_integer<int>(parts[0]);
  const auto minor = parts.size() > 1 ? parse_integer<int>(parts[1]) : std::nullopt;
  if (!major || !minor) return std::nullopt;
  return CoreLine{*major, *minor};
}

bool is_supported_core_version(std::string_view version) {
  return std::ranges::any_of(supported_core_lines, [&](std::string_view line) {
    // The start is capped because substr throws when it lies past the end, as for "1". The next
    // character then has to end the number: "1.12.4" passes, while "1.120.0" leaves "0.0" and
    // fails.
    const std::string_view rest = version.substr(std::min(line.size(), version.size()));
    return version.starts_with(line) && (rest.empty() || contains(".-+", rest.substr(0, 1)));
  });
}

std::string supported_core_lines_text() { return fmt::format("{}", fmt::join(supported_core_lines, " 和 ")); }

std::string core_named(const std::optional<std::string>& version) {
  if (!version) return fmt::format("{}，版本未知", core_program_name);
  if (is_supported_core_version(*version)) return fmt::format("{} {}", core_program_name, *version);
  return fmt::format("{} {}，本程序只支持 {}", core_program_name, *version, supported_core_lines_text());
}

std::string last_words(std::string_view output) {
  std::vector<std::string_view> lines = split_lines(output);
  std::erase_if(lines, [](std::string_view line) { return trim(line).empty(); });
  // Takes fewer than four lines when there are fewer, and none for blank output.
  const auto quoted = std::span{lines}.last(std::min(lines.size(), quoted_lines));
  return without_ansi_colours(to_utf8_lossy(join(quoted, "\n")));
}

bool is_rule_set_name(std::string_view name) {
  // Slashes, backslashes and colons are not in the set, so the name stays a single path component.
  // Dots are, hence the separate checks for a leading dot and for "..".
  const auto allowed = [](char c) { return is_ascii_alnum(c) || contains("!-.@_", {&c, 1}); };
  return name.size() <= max_rule_set_name_size && name.ends_with(".srs") && !name.starts_with('.') &&
         !contains(name, "..") && std::ranges::all_of(name, allowed) && !is_device_name(name);
}

}  // namespace zelvik::ipc
