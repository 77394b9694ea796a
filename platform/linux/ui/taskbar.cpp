#include "platform/ui/taskbar.h"

#include "platform/linux/ui/gtk.h"

namespace zelvik::platform {

// The role is all that X11 has to tell one program's windows apart; nothing there relaunches.
void set_window_app_id(WebWindow& window, const std::string& app_id, const std::optional<Relaunch>&) {
  gtk_window_set_role(static_cast<GtkWindow*>(window.native_handle()), app_id.c_str());
}

}  // namespace zelvik::platform
