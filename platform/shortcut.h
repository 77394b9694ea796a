// Files on the desktop that start a program: shell links on Windows, desktop entries on Linux.
#pragma once

#include <string>
#include <vector>

#include "base/path.h"

namespace zelvik::platform {

struct Shortcut {
  fs::path program;
  /// Plain words: none may need quoting.
  std::vector<std::string> arguments;
  fs::path icon;
  std::string description;
  /// A window with the same id shares the shortcut's taskbar button.
  std::string app_id;
};

/// With its dot.
std::string_view shortcut_extension();

/// The shortcut is shown under the file's name. An existing file is replaced.
void write_shortcut(const fs::path& file, const Shortcut& shortcut);

/// Joined by spaces.
std::string read_shortcut_arguments(const fs::path& file);

}  // namespace zelvik::platform
