/*
 * Writes a window's application identifier to its property store, with the command, name and icon
 * for starting the program again if they are given.
 */
#include "platform/ui/taskbar.h"

#include "platform/windows/app_properties.h"

#include <shellapi.h>

namespace zelvik::platform {

void set_window_app_id(WebWindow& window, const std::string& app_id,
                       const std::optional<Relaunch>& relaunch) {
  ComPtr<IPropertyStore> store;
  with_context("取窗口属性失败", [&] {
    check_result(::SHGetPropertyStoreForWindow(static_cast<HWND>(window.native_handle()),
                                               __uuidof(IPropertyStore), Out{store}.untyped()));
  });
  with_context("设 AppUserModelID 失败", [&] { set_app_property(*store, AppProperty::id, widen(app_id)); });
  // Without `relaunch` nothing is cleared: values that an earlier call put into this window's
  // store stay there.
  if (relaunch) {
    set_app_property(*store, AppProperty::relaunch_command, widen(relaunch->command));
    set_app_property(*store, AppProperty::relaunch_name, widen(relaunch->name));
    set_app_property(*store, AppProperty::relaunch_icon, relaunch->icon.native());
  }
  store->Commit();  // A window's store takes each value at once, so this may fail without harm.
}

}  // namespace zelvik::platform
