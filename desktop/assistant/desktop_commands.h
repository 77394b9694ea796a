// The assistant's small requests of the user's desktop: dialogs, notifications, the window, and sleep.
#pragma once

#include "base/guarded.h"
#include "platform/power.h"
#include "webshell/command_table.h"
#include "webshell/system_ui.h"

namespace zelvik::assistant {

/// Holds off sleep for as long as the front end asks.
class KeepAwake {
 public:
  void set(bool on);

 private:
  Guarded<std::optional<platform::KeepAwake>> hold_;
};

/// Both open in `start` when that is a folder, and else in Documents.
std::optional<fs::path> assistant_pick_folder(webshell::SystemUi& ui, const webshell::Caller& caller,
                                              const std::optional<fs::path>& start);
std::vector<fs::path> assistant_pick_images(webshell::SystemUi& ui, const webshell::Caller& caller,
                                            const std::optional<fs::path>& start);

void assistant_window(webshell::SystemUi& ui, bool large);
/// Always fails: only macOS has these panes.
void assistant_open_privacy(std::string_view pane);

}  // namespace zelvik::assistant
