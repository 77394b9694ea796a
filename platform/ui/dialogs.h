// The system's modal dialogs. Each returns when the user has answered; meanwhile the event loop goes
// on handling posted work. `parent` may be null.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"
#include "platform/ui/web_window.h"

namespace zelvik::platform {

struct PickOptions {
  std::string title;
  /// Empty lets the dialog choose.
  fs::path start_folder;
};

std::optional<fs::path> pick_folder(WebWindow* parent, const PickOptions& options);
/// Empty when the user cancels.
std::vector<fs::path> pick_files(WebWindow* parent, const PickOptions& options);

struct Warning {
  std::string title;
  std::string message;
  /// The last one is the default, so it should be the harmless one.
  std::vector<std::string> buttons;
};

/// The index of the pressed button; nothing when the dialog was closed another way.
std::optional<std::size_t> ask(WebWindow* parent, const Warning& warning);

}  // namespace zelvik::platform
