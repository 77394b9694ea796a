// Desktop shortcuts that open one conversation.
#pragma once

#include <mutex>
#include <optional>

#include "base/path.h"

namespace zelvik::shell {

/// The name as a file may have it; never empty.
std::string shortcut_name(std::string_view name);

class Pins {
 public:
  /// `desktop` replaces the user's desktop folder.
  explicit Pins(fs::path data_dir, std::optional<fs::path> desktop = {})
      : data_dir_{std::move(data_dir)}, desktop_{std::move(desktop)} {}

  /// Answers the shortcut's path. Of the files on the desktop it replaces only this session's own.
  fs::path pin_session(const std::string& id, std::string_view name, std::string_view png_text);

 private:
  const fs::path data_dir_;
  const std::optional<fs::path> desktop_;
  /// Two pins of one name must not choose the same free file.
  std::mutex pinning_;
};

}  // namespace zelvik::shell
