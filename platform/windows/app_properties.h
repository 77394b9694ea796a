// The shell's properties that say which application a window or a shortcut belongs to.
#pragma once

#include "platform/windows/com.h"

#include <propsys.h>

namespace zelvik::platform {

/// The members of the AppUserModel property set.
enum class AppProperty : DWORD { relaunch_command = 2, relaunch_icon = 3, relaunch_name = 4, id = 5 };

inline void set_app_property(IPropertyStore& store, AppProperty property, std::wstring text) {
  const PROPERTYKEY key{guid("9f4c2855-9f79-4b39-a8d0-e1d42de1d5f3"), static_cast<DWORD>(property)};
  PROPVARIANT value{};
  value.vt = VT_LPWSTR;
  value.pwszVal = text.data();  // The store takes a copy.
  check_result(store.SetValue(key, value));
}

}  // namespace zelvik::platform
