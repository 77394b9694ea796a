#include "ipc/core_program.h"

#include <algorithm>
#include <span>

#include "base/ansi.h"
#include "base/path.h"
#include "base/text.h"

namespace zelvik::ipc {
namespace {

constexpr std::size_t quoted_lines = 4;
constexpr std::size_t max_rule_set_name_size = 72;

}  // namespace

std::optional<std::string> core_version_in(std::string_view output) {
  const auto words = split_words(split(output, '\n').front());  // "sing-box version 1.13.2"
  return words.size() >= 3 ? std::optional{to_utf8_lossy(words[2])} : std::nullopt;
}

std::string last_words(std::string_view output) {
  std::vector<std::string_view> lines = split_lines(output);
  std::erase_if(lines, [](std::string_view line) { return trim(line).empty(); });
  const auto quoted = std::span{lines}.last(std::min(lines.size(), quoted_lines));
  return without_ansi_colours(to_utf8_lossy(join(quoted, "\n")));
}

bool is_rule_set_name(std::string_view name) {
  const auto allowed = [](char c) { return is_ascii_alnum(c) || contains("!-.@_", {&c, 1}); };
  return name.size() <= max_rule_set_name_size && name.ends_with(".srs") && !name.starts_with('.') &&
         !contains(name, "..") && std::ranges::all_of(name, allowed) && !is_device_name(name);
}

}  // namespace zelvik::ipc
