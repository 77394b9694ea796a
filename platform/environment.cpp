#include "platform/environment.h"

#include <algorithm>

#include "base/text.h"

namespace zelvik::platform {

fs::path expand_home(std::string_view text) {
  auto home = get_env("HOME");
  if (!home) home = get_env("USERPROFILE");
  if (!home || !text.starts_with("~/")) return path_from_utf8(text);

  // Joined as text: appending a rooted path, a drive or a share to a path would replace the home.
  const std::string_view rest = text.substr(std::min(text.find_first_not_of("/\\", 1), text.size()));
  return path_from_utf8(fmt::format("{}/{}", trim_end(*home, "/\\"), rest)).make_preferred();
}

bool leads_to_network(std::string_view text) {
  const std::string expanded = to_utf8(expand_home(text));
  if (is_network_path(text) || is_network_path(expanded)) return true;
  // A path without a drive lies where the program's current folder does, which no outsider chose.
  return std::ranges::any_of(drive_letters(expanded), is_network_drive);
}

}  // namespace zelvik::platform
