// The .desktop files that stand in for the login item and for shortcuts.
#pragma once

#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

struct DesktopEntry {
  std::string name;
  fs::path program;
  std::vector<std::string> arguments;
  /// Further keys and their values, such as Icon and Comment.
  std::vector<std::pair<std::string, std::string>> extra;
};

std::string desktop_entry_text(const DesktopEntry& entry);

}  // namespace zelvik::platform
