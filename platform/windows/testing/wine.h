// Whether the tests run under Wine, which lacks a few of the system's behaviours that they check.
#pragma once

#include "platform/windows/win32.h"

namespace zelvik::platform {

inline bool runs_under_wine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace zelvik::platform
