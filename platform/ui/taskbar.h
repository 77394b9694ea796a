// A taskbar button of its own for a window.
#pragma once

#include "platform/ui/web_window.h"

namespace zelvik::platform {

/// What the button shows and starts once the user has pinned it and the window is gone.
struct Relaunch {
  std::string command;
  std::string name;
  fs::path icon;
};

/// Windows with different ids are not grouped.
void set_window_app_id(WebWindow& window, const std::string& app_id,
                       const std::optional<Relaunch>& relaunch = {});

}  // namespace zelvik::platform
